#pragma once

#include "platform/file_system.h"

#include <chrono>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

/// The file system through POSIX calls, with the attribute word mapped from the file's mode:
/// directory 16, hidden 2 for a leading ".", read-only 1 when the owner may not write, archive 32
/// on regular files, reparse point 1024 on a symbolic link (the other bits from its target).
class PosixFileSystem : public FileSystem {
public:
    int attributes(const QString& path) override;
    bool isRootFolder(const QString& path) override;
    QStringList subfolders(const QString& folder) override;
    std::optional<FolderIdentity> folderIdentity(const QString& path) override;
    QStringList listFiles(const QString& folder, const QString& pattern) override;
    bool isExistingFile(const QString& path) override;
    bool lastModifiedKnown(const QString& path) override;
    std::unique_ptr<InputStream> openRead(const QString& path) override;
    void writeFile(const QString& path, const QByteArray& data, bool append) override;

private:
    using Clock = std::chrono::steady_clock;
    QStringList filesOf(const QByteArray& folder, const QString& pattern, QList<QByteArray> rawNames);

    // The files seen while listing a folder's subfolders, taken by the file listing of that folder
    // that follows in the same walk, so each folder is read once. Kept for a few seconds at most.
    QHash<QByteArray, QList<QByteArray>> m_filesSeen;
    Clock::time_point m_filesSeenSince;
    // The files found by the latest listing, so that the existence test which follows a listing
    // at once needs no second look at the disk.
    QByteArray m_listedFolder;
    QSet<QByteArray> m_listedFiles;
    Clock::time_point m_listedAt;
};

/// The listing order: names compared by their upper-cased form (UTF-16 code units), ties by the names.
bool ListingOrderLess(const QString& a, const QString& b);

/// Sorts names into the listing order.
void SortInListingOrder(QStringList& names);

/// Whether `name` matches the wildcard `pattern`: letter case ignored, `*` any run, `?` one
/// character, and "*.*" every name, with or without a dot.
bool WildcardMatches(const QString& name, const QString& pattern);
