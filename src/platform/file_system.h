#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace quillory {

/// The real folder a path leads to, links followed: two paths with the same identity are one folder.
struct FolderIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

/// A file opened for reading by FileSystem::openRead.
class InputStream {
public:
    virtual ~InputStream() = default;
    virtual bool atEnd() = 0;
    /// Up to `maxBytes` bytes; throws AppError on a read failure.
    virtual QByteArray read(qint64 maxBytes) = 0;
    /// The identity of the file that was opened, where the file system can tell it.
    virtual std::optional<FolderIdentity> identity() const { return std::nullopt; }
};

/// Bytes put aside once and read back once, in order: a file's contents held until its end has
/// been seen. Failures throw AppError.
class ScratchBuffer {
public:
    virtual ~ScratchBuffer() = default;
    virtual void append(QByteArrayView bytes) = 0;
    /// Starts reading from the first byte put aside; nothing is appended after it.
    virtual void rewind() = 0;
    /// Up to `maxBytes` of what was put aside; empty at the end.
    virtual QByteArray read(qint64 maxBytes) = 0;
};

/// The file system as the program sees it. Paths are full paths; failures throw AppError.
class FileSystem {
public:
    /// Attribute bits, with the meanings the folder walker relies on.
    static constexpr int ReadOnly = 1;
    static constexpr int Hidden = 2;
    static constexpr int System = 4;
    static constexpr int Directory = 16;
    static constexpr int Archive = 32;
    static constexpr int ReparsePoint = 1024;

    virtual ~FileSystem() = default;

    /// The attribute word of a file or folder; throws (76 for a missing path).
    virtual int attributes(const QString& path) = 0;
    /// Whether the path's attribute word is exactly `word`; throws as attributes() does. A file
    /// system may answer without a look at the disk when the answer is plain without one.
    virtual bool attributesAre(const QString& path, int word) { return attributes(path) == word; }
    /// Whether the folder is the root of its file system.
    virtual bool isRootFolder(const QString& path) = 0;
    /// The names of the immediate subfolders in listing order; throws AppError with
    /// AppError::PermissionDenied or AppError::PathNotFound, or another number for other failures.
    virtual QStringList subfolders(const QString& folder) = 0;
    /// The identity of the folder `path` leads to; empty when it cannot be told (missing, no access).
    virtual std::optional<FolderIdentity> folderIdentity(const QString& path) = 0;
    /// The names of the files (never folders) in `folder` that match the wildcard `pattern`
    /// (case-insensitive, `*` and `?`), in listing order. `folder` ends with a separator.
    virtual QStringList listFiles(const QString& folder, const QString& pattern) = 0;
    /// True when the path names an existing file (not a folder).
    virtual bool isExistingFile(const QString& path) = 0;
    /// True when the last-modified time of the path can be read (files and folders); never throws.
    virtual bool lastModifiedKnown(const QString& path) = 0;
    /// Opens a file for reading; throws when it is missing, a folder or unreadable.
    virtual std::unique_ptr<InputStream> openRead(const QString& path) = 0;
    /// Writes `data` to the file, creating it when missing; `append` false empties it first. Every
    /// call reaches the disk before it returns, and throws for its own failure; the file may stay
    /// open between calls until finishWriting.
    virtual void writeFile(const QString& path, const QByteArray& data, bool append) = 0;
    /// Ends a run of writes to `path`, closing what writeFile kept open; throws when the close fails.
    virtual void finishWriting(const QString& path) { (void)path; }
    /// The identity of the file or folder `path` leads to, links followed; empty when it cannot
    /// be told (missing, no access).
    virtual std::optional<FolderIdentity> fileIdentity(const QString& path) { return folderIdentity(path); }
    /// The size in bytes of the regular file `path` leads to, links followed; empty when it cannot
    /// be told (missing, a folder, no access). Never throws.
    virtual std::optional<qint64> fileSize(const QString& path) {
        (void)path;
        return std::nullopt;
    }
    /// When the file or folder `path` leads to was last modified, links followed; empty when it
    /// cannot be told (missing, no access). Never throws.
    virtual std::optional<QDateTime> lastModified(const QString& path) {
        (void)path;
        return std::nullopt;
    }
    /// Whether `target` is an existing file that can be written only where it is: its folder takes
    /// no new file to put in its place, so a failure part-way would leave it cut short. Never throws.
    virtual bool writableOnlyInPlace(const QString& target) {
        (void)target;
        return false;
    }
    /// Lets what follows write `target` where it is when it cannot be replaced (`allowed`), or
    /// takes that back.
    virtual void allowWritingInPlace(const QString& target, bool allowed) {
        (void)target;
        (void)allowed;
    }
    /// The path an export to `target` writes while it runs (its temporary file), empty when none.
    virtual QString pathBeingWritten(const QString& target) const {
        (void)target;
        return {};
    }
    /// Room for bytes put aside (see ScratchBuffer); held in memory unless a file system keeps
    /// large ones on disk.
    virtual std::unique_ptr<ScratchBuffer> makeScratch();
    /// Drops what listings remembered, so that a new walk sees the disk as it is now.
    virtual void forgetListings() {}
};

} // namespace quillory
