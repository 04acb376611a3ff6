#include "platform/app_error.h"
#include "platform/posix_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

// Reading and writing file contents, and the last-modified test.

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// The failure as the error box names it, by the numbers the program has always used.
AppError failure(int error, bool writing) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return writing ? AppError(QStringLiteral("Path not found"), AppError::PathNotFound)
                       : AppError(QStringLiteral("File not found"), 53);
    case EACCES:
    case EPERM:
    case EROFS:
        return AppError(QStringLiteral("Permission denied"), AppError::PermissionDenied);
    case ENOSPC:
    case EDQUOT:
        return AppError(QStringLiteral("Disk full"), 61);
    case EISDIR: // a folder is no file to read
        return writing ? AppError(QStringLiteral("Path/File access error"), 75)
                       : AppError(QStringLiteral("File not found"), 53);
    default:
        return AppError(QStringLiteral("Path/File access error: ") + QString::fromLocal8Bit(std::strerror(error)), 75);
    }
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    /// Closes now, so that a failure of the close (a full disk on a network file system) is seen.
    int closeNow() {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc;
    }

private:
    int m_fd;
};

// A regular file is read up to the size it had when it was opened, so a file that grows while it
// is read (the export's own target, say) still ends. Most files are read whole by the first read,
// which ends short of the chunk size; only a larger file pays for the size query.
class PosixInputStream : public InputStream {
public:
    explicit PosixInputStream(int fd) : m_fd(fd) {}

    bool atEnd() override {
        if (!m_ahead.isEmpty())
            return false;
        if (!m_eof)
            m_ahead = readRaw(65536);
        return m_ahead.isEmpty();
    }

    QByteArray read(qint64 maxBytes) override {
        QByteArray out;
        if (!m_ahead.isEmpty()) {
            if (m_ahead.size() <= maxBytes) {
                out = std::move(m_ahead);
                m_ahead = QByteArray();
            } else {
                out = m_ahead.left(maxBytes);
                m_ahead.remove(0, maxBytes);
            }
        }
        if (out.size() < maxBytes && !m_eof)
            out += readRaw(maxBytes - out.size());
        return out;
    }

private:
    static constexpr qint64 Unknown = -2;
    static constexpr qint64 Unlimited = -1;

    QByteArray readRaw(qint64 wanted) {
        if (m_remaining >= 0 && wanted > m_remaining)
            wanted = m_remaining;
        QByteArray data(wanted, Qt::Uninitialized);
        qint64 got = 0;
        while (got < wanted) {
            const ssize_t n = ::read(m_fd.get(), data.data() + got, static_cast<size_t>(wanted - got));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw failure(errno, false);
            }
            if (n == 0) {
                m_eof = true;
                break;
            }
            got += n;
            if (m_remaining == Unknown) {
                if (got < wanted) {
                    m_eof = true; // a first read that ends short has read the whole file
                    break;
                }
                const qint64 size = sizeLimit();
                m_remaining = size == Unlimited ? Unlimited : std::max(size, got);
            }
        }
        if (m_remaining >= 0) {
            m_remaining -= got;
            if (m_remaining == 0)
                m_eof = true;
        }
        data.truncate(got);
        return data;
    }

    // The size of a regular file when first asked; anything else is read to its end.
    qint64 sizeLimit() {
        struct stat st {};
        if (::fstat(m_fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            return Unlimited;
        return static_cast<qint64>(st.st_size);
    }

    FileDescriptor m_fd;
    qint64 m_remaining = Unknown; // bytes left to read
    bool m_eof = false;
    QByteArray m_ahead;
};

} // namespace

bool PosixFileSystem::lastModifiedKnown(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(native(path).constData(), &st) == 0;
}

std::unique_ptr<InputStream> PosixFileSystem::openRead(const QString& path) {
    if (path.isEmpty())
        throw failure(ENOENT, false);
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw failure(errno, false);
    return std::make_unique<PosixInputStream>(fd);
}

void PosixFileSystem::writeFile(const QString& path, const QByteArray& data, bool append) {
    if (path.isEmpty())
        throw failure(ENOENT, true);
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    FileDescriptor fd(::open(native(path).constData(), flags, 0666));
    if (fd.get() < 0)
        throw failure(errno, true);
    qint64 written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd.get(), data.constData() + written, static_cast<size_t>(data.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw failure(errno, true);
        }
        written += n;
    }
    if (fd.closeNow() != 0)
        throw failure(errno, true);
}
