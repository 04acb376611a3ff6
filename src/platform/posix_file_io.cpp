#include "platform/app_error.h"
#include "platform/file_names.h"
#include "platform/posix_file_system.h"
#include "platform/replacing_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace quillory {

// Reading and writing file contents, and the last-modified test.

namespace {

AppError failure(int error, bool writing) {
    return AppError::fromErrno(error, writing ? FileAccess::Write : FileAccess::Read);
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
    PosixInputStream(int fd, const struct stat& st)
        : m_fd(fd), m_remaining(st.st_size > 0 ? st.st_size : std::numeric_limits<qint64>::max()),
          m_identity{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)} {}

    std::optional<FolderIdentity> identity() const override { return m_identity; }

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
    FolderIdentity m_identity;
    bool m_eof = false;
    QByteArray m_ahead;
};

} // namespace

bool PosixFileSystem::lastModifiedKnown(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(EncodeFileName(path).constData(), &st) == 0;
}

std::optional<QDateTime> PosixFileSystem::lastModified(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(EncodeFileName(path).constData(), &st) != 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

std::unique_ptr<InputStream> PosixFileSystem::openRead(const QString& path) {
    if (path.isEmpty())
        throw failure(ENOENT, false);
    // Non-blocking, so that a named pipe without a writer cannot hold the open; it is refused below.
    const int fd = ::open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
    return std::make_unique<PosixInputStream>(fd, st);
}

std::optional<FolderIdentity> PosixFileSystem::fileIdentity(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(EncodeFileName(path).constData(), &st) != 0)
        return std::nullopt;
    return FolderIdentity{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
}

std::optional<qint64> PosixFileSystem::fileSize(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(EncodeFileName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<qint64>(st.st_size);
}

// The target of an export stays open from its first write to its save, as a new file beside it
// that takes its place at the save: opening and closing it for every piece of every entry cost
// more than the writing, and the old file stays whole until the new one is complete.
void PosixFileSystem::writeFile(const QString& path, const QByteArray& data, bool append) {
    if (path.isEmpty())
        throw failure(ENOENT, true);
    const QByteArray raw = EncodeFileName(path);
    auto held = m_held.find(raw);
    if (!append) {
        m_notBegun.remove(raw);
        if (held != m_held.end()) {
            m_held.erase(held); // begun again: what was written so far goes
            held = m_held.end();
        }
    } else if (m_notBegun.contains(raw)) {
        return; // its one failure was reported when it could not be begun
    }
    // A first piece that comes as a later one (the entry before it was the target itself) begins it.
    if (held == m_held.end()) {
        try {
            held = m_held.emplace(raw, std::make_unique<ReplacingFile>(path)).first;
        } catch (...) {
            m_notBegun.insert(raw);
            throw;
        }
    }
    // After a failed write the file takes no more: its failure was reported once.
    held->second->write(data.constData(), data.size());
}

void PosixFileSystem::finishWriting(const QString& path) {
    const QByteArray raw = EncodeFileName(path);
    m_notBegun.remove(raw);
    const auto held = m_held.find(raw);
    if (held == m_held.end())
        return;
    const std::unique_ptr<ReplacingFile> file = std::move(held->second);
    m_held.erase(held);
    file->commit();
}

bool PosixFileSystem::writableOnlyInPlace(const QString& target) {
    return WritableOnlyInPlace(target);
}

void PosixFileSystem::allowWritingInPlace(const QString& target, bool allowed) {
    AllowWritingInPlace(target, allowed);
}

QString PosixFileSystem::pathBeingWritten(const QString& target) const {
    const auto held = m_held.find(EncodeFileName(target));
    return held == m_held.end() ? QString() : held->second->writePath();
}

} // namespace quillory
