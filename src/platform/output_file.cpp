/*
 * Buffers output in pieces of up to 1 MiB and hands them to a ReplacingFile, which only close
 * commits. It also builds the AppErrors for failures. SaveFailure works out a cause after the
 * fact: a missing folder reports ENOENT, an unwritable folder or target reports EACCES, and
 * anything else falls back to AccessFailure with the library's detail.
 */
#include "platform/output_file.h"

#include "platform/file_names.h"
#include "platform/replacing_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace quillory {

namespace {
constexpr qsizetype BufferSize = 1 << 20;
}

AppError WriteFailure(const QString& path, int errnoValue) {
    return AppError::fromErrno(errnoValue, FileAccess::Write, path);
}

AppError AccessFailure(const QString& path, const QString& detail) {
    return AppError(QStringLiteral("Path/File access error: ") + path + QStringLiteral(" (") + detail + u')',
                    AppError::PathFileAccess);
}

AppError SaveFailure(const QString& path, const QString& detail) {
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return WriteFailure(path, ENOENT);
    if (!folder.isWritable() || (target.exists() && (target.isDir() || !target.isWritable())))
        return WriteFailure(path, EACCES);
    return AccessFailure(path, detail);
}

OutputFile::OutputFile(const QString& path) : m_file(std::make_unique<ReplacingFile>(path)) {
    m_buffer.reserve(BufferSize);
}

OutputFile::~OutputFile() = default;

// With 900 KiB buffered, a 200 KiB write flushes the 900 KiB first. A 2 MiB write flushes the
// buffer, then passes through it at once, so the buffer briefly holds more than BufferSize.
void OutputFile::write(const char* data, qsizetype size) {
    if (m_buffer.size() + size > BufferSize)
        flush();
    if (size > BufferSize) {
        m_buffer.append(data, size);
        flush();
        return;
    }
    m_buffer.append(data, size);
}

// The buffer is emptied even when the write throws, so a later flush or close does not send the
// same bytes again.
void OutputFile::flush() {
    try {
        m_file->write(m_buffer.constData(), m_buffer.size());
    } catch (...) {
        m_buffer.resize(0);
        throw;
    }
    m_buffer.resize(0);
}

// Flushing before the commit puts every buffered byte into the file that replaces the old one.
void OutputFile::close() {
    flush();
    m_file->commit();
}

} // namespace quillory
