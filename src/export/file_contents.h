#pragma once

#include "platform/file_system.h"

#include <memory>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

namespace quillory {

/// The largest piece a file's contents are read in.
constexpr qint64 ChunkSize = 65536;

/// Reads a file's contents one chunk at a time, so that no more than one chunk is held in memory.
/// Every chunk but the last holds exactly ChunkSize bytes; an empty file gives one empty chunk.
class ChunkReader {
public:
    /// Opens the file; throws AppError when it is missing, a folder or unreadable.
    ChunkReader(FileSystem& fs, const QString& path);
    ~ChunkReader();

    /// The next chunk into `chunk`; false once the file is exhausted. Throws on a read failure.
    bool next(QByteArray& chunk);
    /// The identity of the file opened, where the file system tells it.
    std::optional<FolderIdentity> identity() const;

private:
    std::unique_ptr<InputStream> m_stream;
    bool m_first = true;
};

/// The whole file as its list of chunks (see ChunkReader).
QList<QByteArray> ReadFileChunks(FileSystem& fs, const QString& path);

/// Writes `text` unchanged to the file: a sequence number below 2 creates or empties the file,
/// 2 and more appends (creating a missing file). The text is on disk when the call returns; the
/// file may stay open for the next call until FinishTextFile.
void WriteTextToFile(FileSystem& fs, const QByteArray& text, const QString& path, int sequence);

/// Ends the writes to `path`; throws when closing the file fails.
void FinishTextFile(FileSystem& fs, const QString& path);

} // namespace quillory
