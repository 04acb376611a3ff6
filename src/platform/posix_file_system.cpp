#include "platform/posix_file_system.h"

#include "platform/app_error.h"
#include "platform/file_names.h"
#include "platform/replacing_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include <QFile>

namespace quillory {

namespace {

AppError failure(int error) {
    return AppError::fromErrno(error, FileAccess::Look);
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]));
}

// The last name of a path, ignoring trailing separators.
QByteArray lastName(const QByteArray& path) {
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    const qsizetype start = path.lastIndexOf('/', end - 1) + 1;
    return path.mid(start, end - start);
}

int wordFromMode(mode_t mode) {
    int word = 0;
    if (S_ISDIR(mode))
        word |= FileSystem::Directory;
    else if (S_ISREG(mode))
        word |= FileSystem::Archive;
    if (!(mode & S_IWUSR))
        word |= FileSystem::ReadOnly;
    return word;
}

bool isHiddenName(const QByteArray& name) {
    return name.startsWith('.') && name != "." && name != "..";
}

// Reads a folder's entries straight from the kernel, a buffer at a time: opendir would also look
// at the folder itself (for a buffer size) on every open, one more system call per folder.
class FolderReader {
public:
    explicit FolderReader(const QByteArray& path)
        : m_fd(::open(path.isEmpty() ? "." : path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~FolderReader() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    /// The next entry, or null at the end; errno tells a failure from the end.
    const dirent64* next() {
        if (m_pos >= m_end) {
            const ssize_t n = ::getdents64(m_fd, m_buffer, sizeof m_buffer);
            if (n <= 0) {
                if (n == 0)
                    errno = 0;
                return nullptr;
            }
            m_pos = 0;
            m_end = n;
        }
        const auto* entry = reinterpret_cast<const dirent64*>(m_buffer + m_pos);
        m_pos += entry->d_reclen;
        return entry;
    }

private:
    int m_fd;
    alignas(dirent64) char m_buffer[32768];
    ssize_t m_pos = 0;
    ssize_t m_end = 0;
};

enum class Kind { Folder, File, Other };

// What a directory entry is, links followed, with the attribute word and identity of a folder.
// The entry's own type from the directory where it tells one; a look at the entry otherwise.
struct EntryLook {
    Kind kind = Kind::Other;
    int word = 0;
    FolderIdentity identity;
};

int wordOfFolder(const struct stat& st, bool link, const char* name) {
    int word = wordFromMode(st.st_mode) | (link ? FileSystem::ReparsePoint : 0);
    if (isHiddenName(QByteArray::fromRawData(name, qsizetype(std::strlen(name)))))
        word |= FileSystem::Hidden;
    return word;
}

EntryLook lookAt(int dirFd, const dirent64* entry) {
    EntryLook look;
    struct stat st {};
    switch (entry->d_type) {
    case DT_REG:
        look.kind = Kind::File;
        return look;
    case DT_DIR:
        // The folder's facts for the rest of the walk: one look now instead of three later.
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
            look.kind = Kind::Folder;
            look.word = wordOfFolder(st, false, entry->d_name);
            look.identity = {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
        }
        return look;
    case DT_LNK:
    case DT_UNKNOWN: {
        if (::fstatat(dirFd, entry->d_name, &st, 0) != 0)
            return look;
        if (S_ISREG(st.st_mode)) {
            look.kind = Kind::File;
        } else if (S_ISDIR(st.st_mode)) {
            struct stat own {};
            const bool link = entry->d_type == DT_LNK ||
                              (::fstatat(dirFd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode));
            look.kind = Kind::Folder;
            look.word = wordOfFolder(st, link, entry->d_name);
            look.identity = {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
        }
        return look;
    }
    default:
        // Pipes, sockets and devices are not files a listing can read.
        return look;
    }
}

QByteArray folderKey(const QString& folder) {
    QByteArray raw = EncodeFileName(folder);
    if (!raw.endsWith('/'))
        raw += '/';
    return raw;
}

// A listing is used at once by the existence tests that follow it, never later.
constexpr auto ListingFresh = std::chrono::milliseconds(500);
// How long what a subfolder listing saw stands for the disk, should no walk forget it sooner.
constexpr auto SeenFresh = std::chrono::seconds(30);

// Splits a full path into its folder (ending in "/") and its last name.
std::pair<QByteArrayView, QByteArrayView> splitPath(const QByteArray& raw) {
    const qsizetype slash = raw.lastIndexOf('/');
    if (slash < 0)
        return {};
    return {QByteArrayView(raw).first(slash + 1), QByteArrayView(raw).sliced(slash + 1)};
}

} // namespace

bool ListingOrderLess(const QString& a, const QString& b) {
    const QString ua = a.toUpper();
    const QString ub = b.toUpper();
    if (ua != ub)
        return ua < ub;
    return a < b;
}

void SortInListingOrder(QStringList& names) {
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(names.size());
    for (QString& name : names)
        keyed.emplace_back(name.toUpper(), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[static_cast<size_t>(i)].second);
}

bool WildcardMatches(const QString& name, const QString& pattern) {
    if (pattern == QStringLiteral("*.*") || pattern == QStringLiteral("*"))
        return true;
    const QString n = name.toUpper();
    const QString p = pattern.toUpper();
    // Greedy match with one backtrack point: the last star seen.
    qsizetype i = 0, j = 0, star = -1, resume = 0;
    while (i < n.size()) {
        if (j < p.size() && p[j] == u'*') { // before the literal test: a name may hold a "*" itself
            star = j++;
            resume = i;
        } else if (j < p.size() && (p[j] == u'?' || p[j] == n[i])) {
            ++i;
            ++j;
        } else if (star >= 0) {
            j = star + 1;
            i = ++resume;
        } else {
            return false;
        }
    }
    while (j < p.size() && p[j] == u'*')
        ++j;
    return j == p.size();
}

PosixFileSystem::PosixFileSystem() = default;

PosixFileSystem::~PosixFileSystem() = default;

void PosixFileSystem::forgetListings() {
    m_foldersSeen.clear();
    m_listedFolder.clear();
    m_listedFiles.clear();
}

const PosixFileSystem::FolderFacts* PosixFileSystem::folderSeen(const QByteArray& key) {
    if (Clock::now() - m_seenSince > SeenFresh)
        return nullptr;
    const auto it = m_foldersSeen.constFind(key);
    return it == m_foldersSeen.constEnd() ? nullptr : &it.value();
}

int PosixFileSystem::attributes(const QString& path) {
    const QByteArray raw = EncodeFileName(path);
    if (raw.endsWith('/')) {
        if (const FolderFacts* seen = folderSeen(raw))
            return seen->word;
    }
    struct stat st {};
    if (raw.isEmpty() || ::lstat(raw.constData(), &st) != 0)
        throw failure(raw.isEmpty() ? ENOENT : errno);
    int word = 0;
    if (S_ISLNK(st.st_mode)) {
        word |= ReparsePoint;
        struct stat target {};
        if (::stat(raw.constData(), &target) == 0)
            word |= wordFromMode(target.st_mode);
    } else {
        word |= wordFromMode(st.st_mode);
    }
    if (isHiddenName(lastName(raw)))
        word |= Hidden;
    return word;
}

bool PosixFileSystem::isRootFolder(const QString& path) {
    return !path.isEmpty() && std::all_of(path.begin(), path.end(), [](QChar c) { return c == u'/'; });
}

QStringList PosixFileSystem::subfolders(const QString& folder) {
    const QByteArray key = folderKey(folder);
    FolderReader dir(key);
    if (!dir.isOpen())
        throw failure(errno);
    const int fd = dir.fd();
    const auto now = Clock::now();
    if (now - m_seenSince > SeenFresh) {
        m_foldersSeen.clear();
        m_seenSince = now;
    }
    QStringList names;
    errno = 0;
    while (const dirent64* entry = dir.next()) {
        // Files need no look here: the folder's file listing reads them when it comes.
        if (!isDotOrDotDot(entry->d_name) && entry->d_type != DT_REG) {
            const EntryLook look = lookAt(fd, entry);
            if (look.kind == Kind::Folder) {
                const QByteArray name(entry->d_name);
                m_foldersSeen.insert(key + name + '/', FolderFacts{look.word, look.identity});
                names.append(DecodeFileName(name));
            }
        }
        errno = 0;
    }
    if (errno != 0)
        throw failure(errno);
    SortInListingOrder(names);
    return names;
}

std::optional<FolderIdentity> PosixFileSystem::folderIdentity(const QString& path) {
    const QByteArray raw = EncodeFileName(path);
    if (const FolderFacts* seen = folderSeen(raw.endsWith('/') ? raw : raw + '/'))
        return seen->identity;
    struct stat st {};
    if (raw.isEmpty() || ::stat(raw.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderIdentity{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
}

QStringList PosixFileSystem::listFiles(const QString& folder, const QString& pattern) {
    const QByteArray key = folderKey(folder);
    m_listedFiles.clear();
    m_listedFolder = key;
    // Like a directory listing that finds nothing, a folder that cannot be read lists no files.
    FolderReader dir(key);
    if (!dir.isOpen())
        return {};
    const int fd = dir.fd();
    const bool everything = pattern == QStringLiteral("*.*") || pattern == QStringLiteral("*");
    QStringList names;
    // Read now, not taken from an earlier listing: a file deleted since is not listed. The
    // directory tells a plain file's type, so most files need no look of their own.
    while (const dirent64* entry = dir.next()) {
        // Folders are no files; a regular file needs no look; a link or an untold type does.
        if (isDotOrDotDot(entry->d_name) || entry->d_type == DT_DIR ||
            (entry->d_type != DT_REG && lookAt(fd, entry).kind != Kind::File))
            continue;
        QByteArray raw(entry->d_name);
        QString name = DecodeFileName(raw);
        if (!everything && !WildcardMatches(name, pattern))
            continue;
        m_listedFiles.insert(raw, entry->d_type == DT_REG);
        names.append(std::move(name));
    }
    m_listedAt = Clock::now();
    SortInListingOrder(names);
    return names;
}

const bool* PosixFileSystem::listedFile(const QByteArray& raw) const {
    if (m_listedFiles.isEmpty() || Clock::now() - m_listedAt >= ListingFresh)
        return nullptr;
    const auto [folder, name] = splitPath(raw);
    if (name.isEmpty() || folder != m_listedFolder)
        return nullptr;
    const auto it = m_listedFiles.constFind(name.toByteArray());
    return it == m_listedFiles.constEnd() ? nullptr : &it.value();
}

bool PosixFileSystem::attributesAre(const QString& path, int word) {
    const QByteArray raw = EncodeFileName(path);
    // A plain file just listed is a regular file, hidden only when its name begins with a dot:
    // a word that says otherwise cannot be its word, and no look at the disk is needed to say so.
    if (const bool* plain = listedFile(raw); plain && *plain) {
        const bool hidden = isHiddenName(lastName(raw));
        if ((word & Directory) || !(word & Archive) || (word & ReparsePoint) || (word & System) ||
            ((word & Hidden) != 0) != hidden)
            return false;
    }
    return attributes(path) == word;
}

bool PosixFileSystem::isExistingFile(const QString& path) {
    const QByteArray raw = EncodeFileName(path);
    if (raw.isEmpty())
        return false;
    if (listedFile(raw))
        return true;
    struct stat st {};
    return ::stat(raw.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

} // namespace quillory
