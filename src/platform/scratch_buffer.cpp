#include "platform/app_error.h"
#include "platform/file_names.h"
#include "platform/file_system.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>

namespace quillory {

namespace {

// Bytes up to this size stay in memory; past it they all go to an unnamed temporary file, so that
// what is put aside costs the same memory whatever its size.
constexpr qsizetype MemoryLimit = 1 << 20;

// A file in the temporary folder that no name leads to: it goes with its descriptor, even when
// the program is killed.
int OpenUnnamedFile(const QString& folder) {
    const QByteArray native = EncodeFileName(folder);
    const int fd = ::open(native.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // A file system without unnamed files: a named one, unlinked at once.
    QByteArray name = native + "/quillory-scratch-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named < 0)
        throw AppError::fromErrno(errno, FileAccess::Write, folder);
    ::unlink(name.constData());
    return named;
}

class SpillingScratch : public ScratchBuffer {
public:
    SpillingScratch() = default;
    SpillingScratch(const SpillingScratch&) = delete;
    SpillingScratch& operator=(const SpillingScratch&) = delete;
    ~SpillingScratch() override {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    void append(QByteArrayView bytes) override {
        if (m_fd < 0 && m_memory.size() + bytes.size() <= MemoryLimit) {
            m_memory.append(bytes);
            return;
        }
        if (m_fd < 0) {
            m_folder = QDir::tempPath();
            m_fd = OpenUnnamedFile(m_folder);
            writeAll(m_memory);
            m_memory = QByteArray();
        }
        writeAll(bytes);
    }

    void rewind() override {
        m_read = 0;
        if (m_fd >= 0 && ::lseek(m_fd, 0, SEEK_SET) < 0)
            throw AppError::fromErrno(errno, FileAccess::Read, m_folder);
    }

    QByteArray read(qint64 maxBytes) override {
        if (m_fd < 0) {
            QByteArray out = m_memory.mid(m_read, maxBytes);
            m_read += out.size();
            return out;
        }
        QByteArray out(maxBytes, Qt::Uninitialized);
        qint64 got = 0;
        while (got < maxBytes) {
            const ssize_t n = ::read(m_fd, out.data() + got, static_cast<size_t>(maxBytes - got));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw AppError::fromErrno(errno, FileAccess::Read, m_folder);
            }
            if (n == 0)
                break;
            got += n;
        }
        out.truncate(got);
        return out;
    }

private:
    void writeAll(QByteArrayView bytes) {
        const char* p = bytes.data();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(m_fd, p, static_cast<size_t>(left));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw AppError::fromErrno(errno, FileAccess::Write, m_folder);
            }
            p += n;
            left -= n;
        }
    }

    QByteArray m_memory;
    qsizetype m_read = 0;
    int m_fd = -1;
    QString m_folder; // named in a failure's description
};

} // namespace

std::unique_ptr<ScratchBuffer> FileSystem::makeScratch() {
    return std::make_unique<SpillingScratch>();
}

} // namespace quillory
