#pragma once

#include "platform/file_system.h"

#include <map>

#include <QDateTime>
#include <QStringList>

using namespace quillory;

/// A file system held in memory, in Windows form ("C:\Data\a.txt") or POSIX form ("/data/a.txt"):
/// any attribute word can be set, and listing a folder's subfolders can be made to fail with
/// 70, 76 or any other number. Listings come in the real listing order and match wildcards as
/// the real one does.
class MemoryFileSystem : public FileSystem {
public:
    explicit MemoryFileSystem(QChar separator = u'\\');

    /// Adds a folder (and its missing parents) with the given attribute word.
    void addFolder(const QString& path, int attributes = Directory);
    /// Adds a file (and its missing parent folders) with the given attribute word and contents.
    void addFile(const QString& path, int attributes = Archive, const QByteArray& contents = {});
    /// Removes a path and everything under it.
    void remove(const QString& path);
    /// Makes the next and every later listing of this folder's subfolders fail.
    void failSubfolders(const QString& folder, int number, const QString& description = {});
    /// Makes the attribute query of this path fail.
    void failAttributes(const QString& path, int number, const QString& description = {});
    /// Marks a folder as the root of its file system (a drive root such as "C:\").
    void markRoot(const QString& folder);
    /// Gives a file or folder a last-modified time; others have none that can be read.
    void setLastModified(const QString& path, const QDateTime& time);
    /// Puts a name into the folder's subfolder listing as is (for "." and ".." as a platform may list them).
    void addRawSubfolderName(const QString& folder, const QString& name);

    int attributes(const QString& path) override;
    bool isRootFolder(const QString& path) override;
    QStringList subfolders(const QString& folder) override;
    std::optional<FolderIdentity> folderIdentity(const QString& path) override;
    QStringList listFiles(const QString& folder, const QString& pattern) override;
    bool isExistingFile(const QString& path) override;
    std::optional<qint64> fileSize(const QString& path) override;
    bool lastModifiedKnown(const QString& path) override;
    std::optional<QDateTime> lastModified(const QString& path) override;
    std::unique_ptr<InputStream> openRead(const QString& path) override;
    void writeFile(const QString& path, const QByteArray& data, bool append) override;

    /// Every folder whose subfolders were listed, in order.
    QStringList subfolderListings;

private:
    struct Node {
        int attributes = 0;
        bool folder = false;
        QByteArray contents;
    };
    struct Failure {
        int number;
        QString description;
    };

    QString key(const QString& path) const;
    QString parentOf(const QString& key) const;
    QString nameOf(const QString& key) const;
    QString nameFor(const QString& key) const;
    void ensureParents(const QString& path);
    QStringList childrenOf(const QString& folderKey, bool folders) const;

    QChar m_sep;
    std::map<QString, Node> m_nodes; // by the path's upper-cased form without a trailing separator
    std::map<QString, QString> m_names;
    std::map<QString, Failure> m_subfolderFailures;
    std::map<QString, Failure> m_attributeFailures;
    std::map<QString, QStringList> m_rawNames;
    QStringList m_roots;
    std::map<QString, QDateTime> m_modified;
    std::map<QString, quint64> m_identities; // every folder its own, in the order first asked
};
