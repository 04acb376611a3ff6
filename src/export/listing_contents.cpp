/*
 * Supplies the note listed for a binary file's bytes, and replaces the start of a document already
 * written. The bytes after the old start are first copied into a scratch buffer; then the new
 * start is written with sequence 1, and the copy is written after it with sequence 2.
 */
#include "export/listing_contents.h"

#include "export/file_contents.h"

namespace quillory {

QString BinaryFileNote(qint64 size) {
    return QStringLiteral("(binary file, ") + QString::number(size) + QStringLiteral(" bytes)");
}

bool DocumentCanBeRewritten(FileSystem& fs, const QString& target) {
    // A stream is written as the target itself; a file system that names no file being written
    // writes the target as a whole file.
    return fs.pathBeingWritten(target) != target;
}

bool RewriteDocumentStart(FileSystem& fs, const QString& target, qint64 oldStartBytes, const QByteArray& newStart) {
    if (!DocumentCanBeRewritten(fs, target))
        return false;
    const QString written = fs.pathBeingWritten(target);
    std::unique_ptr<ScratchBuffer> rest = fs.makeScratch();
    {
        // An empty pathBeingWritten means the target itself holds what was written so far.
        const std::unique_ptr<InputStream> in = fs.openRead(written.isEmpty() ? target : written);
        qint64 skip = oldStartBytes;
        while (!in->atEnd()) {
            const QByteArray bytes = in->read(ChunkSize);
            if (bytes.isEmpty())
                break;
            // Whole chunks inside the old start are dropped. For example, skip 100 with 64-byte
            // chunks drops the first chunk, then keeps the second from its byte 36.
            if (skip >= bytes.size()) {
                skip -= bytes.size();
                continue;
            }
            rest->append(QByteArrayView(bytes).sliced(skip));
            skip = 0;
        }
    }
    rest->rewind();
    WriteTextToFile(fs, newStart, target, 1);
    for (QByteArray bytes; !(bytes = rest->read(ChunkSize)).isEmpty();)
        WriteTextToFile(fs, bytes, target, 2);
    return true;
}

} // namespace quillory
