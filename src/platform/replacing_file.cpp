#include "platform/replacing_file.h"

#include "platform/app_error.h"
#include "platform/file_names.h"
#include "platform/output_file.h"
#include "platform/unfinished_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <QRandomGenerator>

namespace quillory {

namespace {

// The files a person let be written where they are, by device and inode.
std::vector<std::pair<dev_t, ino_t>>& InPlaceFiles() {
    static std::vector<std::pair<dev_t, ino_t>> files;
    return files;
}

bool InPlaceAllowed(const struct stat& st) {
    const std::vector<std::pair<dev_t, ino_t>>& files = InPlaceFiles();
    return std::find(files.begin(), files.end(), std::pair(st.st_dev, st.st_ino)) != files.end();
}

// Names a process's own descriptors: the file behind them is written as it is, never replaced.
bool IsDescriptorPath(const QByteArray& path) {
    return path.startsWith("/proc/") || path.startsWith("/dev/fd/") || path == "/dev/stdout" || path == "/dev/stderr";
}

// Standard output is written through the descriptor the program was given: opening it anew fails
// on a socket, and would not keep the shell's ">>" for a file.
int OpenDirect(const QByteArray& path, int flags) {
    if (path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1")
        return ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    return ::open(path.constData(), flags, 0666);
}

struct Resolved {
    QByteArray path;
    bool exists = false;
    bool throughDescriptor = false;
    struct stat st {};
};

// The file a chain of links ends at; a link to a missing file leads to where it would be made.
Resolved Resolve(const QByteArray& raw, const QString& target) {
    Resolved r;
    r.path = raw;
    for (int hops = 0; hops < 40; ++hops) {
        if (IsDescriptorPath(r.path))
            r.throughDescriptor = true;
        if (::lstat(r.path.constData(), &r.st) != 0)
            return r;
        if (!S_ISLNK(r.st.st_mode) || r.throughDescriptor) {
            r.exists = r.throughDescriptor ? ::stat(r.path.constData(), &r.st) == 0 : true;
            return r;
        }
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(r.path.constData(), buffer, sizeof buffer);
        if (n < 0)
            throw WriteFailure(target, errno);
        const QByteArray link(buffer, n);
        if (link.startsWith('/')) {
            r.path = link;
        } else {
            const qsizetype slash = r.path.lastIndexOf('/');
            r.path = (slash >= 0 ? r.path.left(slash + 1) : QByteArray()) + link;
        }
    }
    throw WriteFailure(target, ELOOP);
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// A hidden name beside the target, short enough for any file system's name limit.
QByteArray TemporaryTemplate(const QByteArray& folder, const QByteArray& finalPath) {
    QByteArray name = finalPath.mid(finalPath.lastIndexOf('/') + 1);
    qsizetype keep = std::min<qsizetype>(name.size(), 200);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name.at(keep)) & 0xC0) == 0x80)
        --keep; // never half a character
    name.truncate(keep);
    return (folder == "/" ? QByteArray() : folder) + "/." + name + ".quillory-XXXXXX";
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// An errno value, 0 when every byte was written.
int WriteAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

// Copies the whole of `from` (from its first byte) to `to`; an errno value, 0 when copied.
int CopyAll(int from, int to) {
    char buffer[1 << 16];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        if (const int error = WriteAll(to, buffer, n); error != 0)
            return error;
        offset += n;
    }
}

} // namespace

ReplacingFile::ReplacingFile(const QString& target, Writer writer) : m_target(target), m_writer(writer) {
    if (target.isEmpty())
        throw WriteFailure(target, ENOENT);
    const QByteArray raw = EncodeFileName(target);
    const Resolved resolved = Resolve(raw, target);
    m_final = resolved.path;
    if (resolved.exists && S_ISDIR(resolved.st.st_mode))
        throw WriteFailure(target, EISDIR);
    const bool regular = !resolved.exists || S_ISREG(resolved.st.st_mode);
    if (resolved.throughDescriptor || !regular) {
        // Standard output, a device or a FIFO: there is no file to put in its place.
        m_direct = true;
        // A regular file behind standard output ("quillory ... >> log") is added to, as the shell asked.
        m_appendInto = resolved.exists && S_ISREG(resolved.st.st_mode);
        if (m_writer == Writer::ByPath) {
            m_copyInto = true;
            m_final = raw;
            createBeside();
            return;
        }
        const int flags = O_WRONLY | O_CLOEXEC | (m_appendInto ? O_APPEND : 0);
        m_fd = OpenDirect(raw, flags | (resolved.exists ? 0 : O_CREAT));
        if (m_fd < 0)
            throw WriteFailure(target, errno);
        m_writePath = target;
        return;
    }
    if (resolved.exists) {
        // Replacing a file is not writing it: a read-only one stays refused.
        if (::access(m_final.constData(), W_OK) != 0)
            throw WriteFailure(target, errno);
        m_hasOld = true;
        m_oldMode = resolved.st.st_mode & 07777;
        m_oldUid = resolved.st.st_uid;
        m_oldGid = resolved.st.st_gid;
    }
    if (const int error = tryCreateBeside(); error != 0) {
        // A writable file in a folder that takes no new names can only be written where it is,
        // which a failure part-way would leave cut short: only when a person allowed it.
        if (!m_hasOld || (error != EACCES && error != EPERM) || ::access(m_final.constData(), W_OK) != 0)
            throw WriteFailure(target, error);
        if (!InPlaceAllowed(resolved.st))
            throw AppError(target + QStringLiteral(" was not replaced: its folder takes no new file, and writing "
                                                   "into the file itself was not allowed"),
                           AppError::PermissionDenied);
        if (m_writer == Writer::ByPath) {
            m_copyInto = true;
            createBeside();
            return;
        }
        m_fd = ::open(m_final.constData(), O_WRONLY | O_CLOEXEC | O_TRUNC);
        if (m_fd < 0)
            throw WriteFailure(target, errno);
        m_oldTouched = true;
        m_direct = true;
        m_writePath = target;
    }
}

ReplacingFile::~ReplacingFile() {
    discard();
}

void ReplacingFile::createBeside() {
    if (const int error = tryCreateBeside(); error != 0)
        throw failure(error);
}

AppError ReplacingFile::failure(int errnoValue) const {
    return outcomeOf(WriteFailure(m_target, errnoValue));
}

AppError ReplacingFile::outcomeOf(const AppError& failure) const {
    if (!m_hasOld || m_oldTouched)
        return failure;
    return AppError(failure.description() + QStringLiteral("; ") + m_target +
                        QStringLiteral(" was not replaced, the previous file is kept"),
                    failure.number());
}

int ReplacingFile::tryCreateBeside() {
    // A file copied into its target at the end waits in the temporary folder.
    const QByteArray folder =
        m_copyInto ? EncodeFileName(qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"))) : FolderOf(m_final);
    const QByteArray pattern = TemporaryTemplate(folder, m_final);
    // The name is put where a signal finds it before the file is made, so that no moment passes
    // with a file a signal would leave behind: mkostemp would tell the name only after.
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray path;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        path = pattern;
        for (qsizetype i = path.size() - 6; i < path.size(); ++i)
            path[i] = Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)];
        m_slot = TakeUnfinishedSlot(path, m_writer == Writer::ByPath);
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            ReleaseUnfinishedSlot(std::exchange(m_slot, -1));
            if (error != EEXIST || attempt >= 100)
                return error;
        }
    }
    if (m_hasOld && !m_copyInto && (m_oldUid != ::geteuid() || m_oldGid != ::getegid())) {
        // Kept where the system lets us (root, or a group of ours); otherwise the new file is ours.
        [[maybe_unused]] const bool kept =
            ::fchown(fd, m_oldUid, m_oldGid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), m_oldGid) == 0;
    }
    // After the owner: a change of owner clears the set-id bits.
    ::fchmod(fd, m_hasOld && !m_copyInto ? m_oldMode : (0666 & ~CurrentUmask()));
    m_tempPath = path;
    m_writePath = DecodeFileName(path);
    if (m_writer == Writer::ByPath) {
        ::close(fd); // the library makes the file anew at this path
        return 0;
    }
    m_fd = fd;
    return 0;
}

void ReplacingFile::write(const char* data, qsizetype size) {
    if (m_failed)
        return; // reported already; nothing more goes into a file that will not be used
    if (const int error = WriteAll(m_fd, data, size); error != 0) {
        m_failed = true;
        throw failure(error);
    }
}

// The new file removed while it was written (by someone else, from a yield) is made again from
// what the open descriptor still holds.
void ReplacingFile::reattachIfRemoved() {
    struct stat held {};
    struct stat named {};
    if (::fstat(m_fd, &held) != 0)
        throw failure(errno);
    if (::stat(m_tempPath.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        return;
    const int old = m_fd;
    m_fd = -1;
    ReleaseUnfinishedSlot(m_slot);
    m_slot = -1;
    try {
        createBeside();
    } catch (...) {
        ::close(old);
        throw;
    }
    const int error = CopyAll(old, m_fd);
    ::close(old);
    if (error != 0)
        throw failure(error);
}

void ReplacingFile::commit() {
    if (m_done)
        return;
    if (m_failed) {
        discard(); // its failure was reported where it was met, with what became of the old file
        return;
    }
    if (m_direct && !m_copyInto) {
        const int fd = std::exchange(m_fd, -1);
        m_done = true;
        if (::close(fd) != 0) {
            const int error = errno;
            throw failure(error);
        }
        return;
    }
    if (const int error = putInPlace(); error != 0) {
        discard();
        throw failure(error);
    }
    ReleaseUnfinishedSlot(m_slot);
    m_slot = -1;
    m_done = true;
}

int ReplacingFile::putInPlace() {
    if (m_fd >= 0) {
        reattachIfRemoved();
        // No fdatasync: it cost a fifth of a text export. A kill or a full disk cannot reach a
        // file once renamed; across a power cut ext4 flushes a file renamed over another.
        if (::close(std::exchange(m_fd, -1)) != 0)
            return errno;
    }
    if (!m_copyInto)
        return ::rename(m_tempPath.constData(), m_final.constData()) != 0 ? errno : 0;
    const int from = ::open(m_tempPath.constData(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return errno;
    const int to = OpenDirect(m_final, O_WRONLY | O_CLOEXEC | (m_appendInto ? O_APPEND : O_TRUNC));
    m_oldTouched = true;
    if (to < 0) {
        const int error = errno;
        ::close(from);
        return error;
    }
    const int copied = CopyAll(from, to);
    ::close(from);
    if (copied != 0) {
        ::close(to);
        return copied;
    }
    if (::close(to) != 0)
        return errno;
    ::unlink(m_tempPath.constData());
    return 0;
}

void ReplacingFile::discard() {
    if (m_done)
        return;
    m_done = true;
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_tempPath.isEmpty())
        ::unlink(m_tempPath.constData());
    ReleaseUnfinishedSlot(m_slot);
    m_slot = -1;
}

bool WritableOnlyInPlace(const QString& target) {
    if (target.isEmpty())
        return false;
    try {
        const Resolved resolved = Resolve(EncodeFileName(target), target);
        if (!resolved.exists || resolved.throughDescriptor || !S_ISREG(resolved.st.st_mode) ||
            ::access(resolved.path.constData(), W_OK) != 0)
            return false;
        if (::access(FolderOf(resolved.path).constData(), W_OK | X_OK) == 0)
            return false;
        return errno == EACCES || errno == EPERM;
    } catch (const AppError&) {
        return false; // a path that cannot be followed is refused when it is written
    }
}

void AllowWritingInPlace(const QString& target, bool allowed) {
    struct stat st {};
    if (target.isEmpty() || ::stat(EncodeFileName(target).constData(), &st) != 0)
        return;
    std::vector<std::pair<dev_t, ino_t>>& files = InPlaceFiles();
    const std::pair key(st.st_dev, st.st_ino);
    files.erase(std::remove(files.begin(), files.end(), key), files.end());
    if (allowed)
        files.push_back(key);
}

} // namespace quillory
