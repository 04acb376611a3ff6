#include "platform/output_file.h"

#include "platform/file_names.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace {
constexpr qsizetype BufferSize = 1 << 20;
}

AppError WriteFailure(const QString& path, int errnoValue) {
    return FileError(errnoValue, FileAccess::Write, path);
}

AppError SaveFailure(const QString& path, const QString& detail) {
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return WriteFailure(path, ENOENT);
    if (!folder.isWritable() || (target.exists() && (target.isDir() || !target.isWritable())))
        return WriteFailure(path, EACCES);
    return AppError(QStringLiteral("Path/File access error: ") + path + QStringLiteral(" (") + detail + u')',
                    AppError::PathFileAccess);
}

OutputFile::OutputFile(const QString& path) : m_path(path) {
    m_fd = ::open(EncodeFileName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw WriteFailure(path, errno);
    m_buffer.reserve(BufferSize);
}

OutputFile::~OutputFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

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

void OutputFile::flush() {
    const char* p = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw WriteFailure(m_path, errno);
        }
        p += n;
        left -= n;
    }
    m_buffer.resize(0);
}

void OutputFile::close() {
    if (m_fd < 0)
        return;
    flush();
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        throw WriteFailure(m_path, errno);
}
