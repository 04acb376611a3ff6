/*
 * Gives the export its file access: ChunkReader reads a file through its stream in ChunkSize
 * pieces, ReadFileChunks gathers those pieces, and the write helpers pass text to the file system
 * along with a choice to create or append.
 */
#include "export/file_contents.h"

#include "platform/file_system.h"

namespace quillory {

ChunkReader::ChunkReader(FileSystem& fs, const QString& path) : m_stream(fs.openRead(path)) {}

ChunkReader::~ChunkReader() = default;

bool ChunkReader::next(QByteArray& chunk) {
    // The flag is read before it is cleared, so only the first call can return true with no data.
    // An empty file therefore yields one empty chunk, and later calls yield none.
    const bool first = m_first;
    m_first = false;
    if (m_stream->atEnd()) {
        chunk.clear();
        return first; // an empty file still gives its one empty chunk
    }
    chunk = m_stream->read(ChunkSize);
    return first || !chunk.isEmpty(); // a file cut short meanwhile ends here
}

std::optional<FolderIdentity> ChunkReader::identity() const {
    return m_stream->identity();
}

QList<QByteArray> ReadFileChunks(FileSystem& fs, const QString& path) {
    ChunkReader reader(fs, path);
    QList<QByteArray> chunks;
    QByteArray chunk;
    while (reader.next(chunk))
        chunks.append(chunk);
    return chunks;
}

void WriteTextToFile(FileSystem& fs, const QByteArray& text, const QString& path, int sequence) {
    fs.writeFile(path, text, sequence >= 2);
}

void FinishTextFile(FileSystem& fs, const QString& path) {
    fs.finishWriting(path);
}

} // namespace quillory
