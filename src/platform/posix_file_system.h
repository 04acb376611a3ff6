#pragma once

#include "platform/file_system.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

namespace quillory {

class ReplacingFile;

/// The file system through POSIX calls, with the attribute word mapped from the file's mode:
/// directory 16, hidden 2 for a leading ".", read-only 1 when the owner may not write, archive 32
/// on regular files, reparse point 1024 on a symbolic link (the other bits from its target).
class PosixFileSystem : public FileSystem {
public:
    int attributes(const QString& path) override;
    bool attributesAre(const QString& path, int word) override;
    bool isRootFolder(const QString& path) override;
    QStringList subfolders(const QString& folder) override;
    std::optional<FolderIdentity> folderIdentity(const QString& path) override;
    QStringList listFiles(const QString& folder, const QString& pattern) override;
    bool isExistingFile(const QString& path) override;
    bool lastModifiedKnown(const QString& path) override;
    std::optional<QDateTime> lastModified(const QString& path) override;
    std::unique_ptr<InputStream> openRead(const QString& path) override;
    void writeFile(const QString& path, const QByteArray& data, bool append) override;
    void finishWriting(const QString& path) override;
    QString pathBeingWritten(const QString& target) const override;
    bool writableOnlyInPlace(const QString& target) override;
    void allowWritingInPlace(const QString& target, bool allowed) override;
    std::optional<FolderIdentity> fileIdentity(const QString& path) override;
    std::optional<qint64> fileSize(const QString& path) override;
    void forgetListings() override;

    PosixFileSystem();
    PosixFileSystem(const PosixFileSystem&) = delete;
    PosixFileSystem& operator=(const PosixFileSystem&) = delete;
    ~PosixFileSystem() override;

private:
    using Clock = std::chrono::steady_clock;
    struct FolderFacts {
        int word;
        FolderIdentity identity;
    };
    /// Whether the file was in the latest listing: a plain file the directory itself called
    /// regular (true), or one reached through a link or of a type the directory did not tell.
    const bool* listedFile(const QByteArray& raw) const;
    const FolderFacts* folderSeen(const QByteArray& key);

    // Each subfolder's attribute word and identity as listing its parent saw them, used by the
    // rest of the same walk so that each folder is looked at once.
    QHash<QByteArray, FolderFacts> m_foldersSeen;
    Clock::time_point m_seenSince;
    // The files of the latest listing, which answer the existence tests that follow it at once.
    QByteArray m_listedFolder;
    QHash<QByteArray, bool> m_listedFiles;
    Clock::time_point m_listedAt;
    // The files writeFile keeps open between calls, by path; any not finished are removed with
    // the file system.
    std::map<QByteArray, std::unique_ptr<ReplacingFile>> m_held;
    // The files whose writing could not begin: reported once, the rest of their run is dropped.
    QSet<QByteArray> m_notBegun;
};

/// The listing order: names compared by their upper-cased form (UTF-16 code units), ties by the names.
bool ListingOrderLess(const QString& a, const QString& b);

/// Sorts names into the listing order.
void SortInListingOrder(QStringList& names);

/// Whether `name` matches the wildcard `pattern`: letter case ignored, `*` any run, `?` one
/// character, and "*.*" every name, with or without a dot.
bool WildcardMatches(const QString& name, const QString& pattern);

} // namespace quillory
