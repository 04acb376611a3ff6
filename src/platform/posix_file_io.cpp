#include "platform/app_error.h"
#include "platform/file_names.h"
#include "platform/posix_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

// Reading and writing file contents, and the last-modified test.

namespace {

QByteArray native(const QString& path) {
    return EncodeFileName(path);
}

AppError failure(int error, bool writing) {
    return FileError(error, writing ? FileAccess::Write : FileAccess::Read);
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

private:
    int m_fd;
};

// A file is read up to the size it had when it was opened, so a file that grows while it is read
// (the export's own target, say) still ends.
class PosixInputStream : public InputStream {
public:
    // A size of 0 is also what /proc and similar files report whatever they hold: read those to their end.
    PosixInputStream(int fd, qint64 size)
        : m_fd(fd), m_remaining(size > 0 ? size : std::numeric_limits<qint64>::max()) {}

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
    QByteArray readRaw(qint64 wanted) {
        wanted = std::min(wanted, m_remaining);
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
                m_eof = true; // cut short since it was opened
                break;
            }
            got += n;
        }
        m_remaining -= got;
        if (m_remaining == 0)
            m_eof = true;
        data.truncate(got);
        return data;
    }

    FileDescriptor m_fd;
    qint64 m_remaining; // bytes left of the size at opening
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
    // Non-blocking, so that a named pipe without a writer cannot hold the open; it is refused below.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw failure(errno, false);
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL; // a pipe or device has no end to read to
    if (error != 0) {
        ::close(fd);
        throw failure(error, false);
    }
    return std::make_unique<PosixInputStream>(fd, static_cast<qint64>(st.st_size));
}

// The target of an export stays open from its first write to its save: opening and closing it for
// every piece of every entry cost more than the writing. Each write still reaches the disk before
// it returns and reports its own failure, and after other work ran the file is looked at again,
// so it holds after every write what it would hold had it been opened for that write alone.
void PosixFileSystem::writeFile(const QString& path, const QByteArray& data, bool append) {
    if (path.isEmpty())
        throw failure(ENOENT, true);
    const QByteArray raw = native(path);
    bool reopen = !append || m_heldFd < 0 || raw != m_heldPath;
    if (!reopen && std::exchange(m_heldNeedsLook, false)) {
        // A target removed meanwhile is made anew, as an open for this write would make it.
        struct stat st {};
        reopen = ::fstat(m_heldFd, &st) != 0 || st.st_nlink == 0;
    }
    if (reopen) {
        closeHeldFile();
        const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (append ? 0 : O_TRUNC);
        const int fd = ::open(raw.constData(), flags, 0666);
        if (fd < 0)
            throw failure(errno, true);
        m_heldFd = fd;
        m_heldPath = raw;
    }
    qint64 written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(m_heldFd, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw failure(errno, true);
        }
        written += n;
    }
}

void PosixFileSystem::finishWriting(const QString& path) {
    if (m_heldFd < 0 || native(path) != m_heldPath)
        return;
    const int fd = std::exchange(m_heldFd, -1);
    m_heldPath.clear();
    // A full disk on a network file system may show only now.
    if (::close(fd) != 0)
        throw failure(errno, true);
}

void PosixFileSystem::closeHeldFile() {
    if (m_heldFd >= 0)
        ::close(m_heldFd);
    m_heldFd = -1;
    m_heldPath.clear();
}
