#include "platform/posix_file_system.h"

#include "platform/app_error.h"
#include "platform/file_names.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include <QFile>

namespace {

QByteArray native(const QString& path) {
    return EncodeFileName(path);
}

AppError failure(int error) {
    return FileError(error, FileAccess::Look);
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

struct DirCloser {
    DIR* dir;
    ~DirCloser() {
        if (dir)
            ::closedir(dir);
    }
};

DIR* openFolder(const QByteArray& path) {
    DIR* dir = ::opendir(path.isEmpty() ? "." : path.constData());
    if (!dir)
        throw failure(errno);
    return dir;
}

enum class Kind { Folder, File, Other };

// What the entry is, following symbolic links; its own type when the directory tells it.
Kind kindOf(int dirFd, const dirent* entry) {
    switch (entry->d_type) {
    case DT_DIR:
        return Kind::Folder;
    case DT_REG:
        return Kind::File;
    case DT_LNK:
    case DT_UNKNOWN: {
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, 0) != 0)
            return Kind::Other;
        return S_ISDIR(st.st_mode) ? Kind::Folder : S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
    }
    default:
        // Pipes, sockets and devices are not files a listing can read.
        return Kind::Other;
    }
}

QByteArray folderKey(const QString& folder) {
    QByteArray raw = native(folder);
    if (!raw.endsWith('/'))
        raw += '/';
    return raw;
}

// A listing is used at once by the existence tests that follow it, never later.
constexpr auto ListingFresh = std::chrono::milliseconds(500);
// How long the files seen by a subfolder listing stand for the folder's files.
constexpr auto FilesSeenFresh = std::chrono::seconds(5);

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

int PosixFileSystem::attributes(const QString& path) {
    const QByteArray raw = native(path);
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
    DirCloser dir{openFolder(key)};
    const int fd = ::dirfd(dir.dir);
    QStringList names;
    QList<QByteArray> files;
    errno = 0;
    while (const dirent* entry = ::readdir(dir.dir)) {
        if (!isDotOrDotDot(entry->d_name)) {
            const Kind kind = kindOf(fd, entry);
            if (kind == Kind::Folder)
                names.append(DecodeFileName(QByteArray(entry->d_name)));
            else if (kind == Kind::File)
                files.append(QByteArray(entry->d_name));
        }
        errno = 0;
    }
    if (errno != 0)
        throw failure(errno);
    const auto now = Clock::now();
    if (now - m_filesSeenSince > FilesSeenFresh) {
        m_filesSeen.clear();
        m_filesSeenSince = now;
    }
    m_filesSeen.insert(key, std::move(files));
    SortInListingOrder(names);
    return names;
}

std::optional<FolderIdentity> PosixFileSystem::folderIdentity(const QString& path) {
    const QByteArray raw = native(path);
    struct stat st {};
    if (raw.isEmpty() || ::stat(raw.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderIdentity{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
}

QStringList PosixFileSystem::listFiles(const QString& folder, const QString& pattern) {
    const QByteArray key = folderKey(folder);
    auto seen = m_filesSeen.find(key);
    if (seen != m_filesSeen.end()) {
        QList<QByteArray> files = std::move(seen.value());
        m_filesSeen.erase(seen);
        if (Clock::now() - m_filesSeenSince <= FilesSeenFresh)
            return filesOf(key, pattern, std::move(files));
    }
    QList<QByteArray> files;
    // Like a directory listing that finds nothing, a folder that cannot be read lists no files.
    if (DIR* opened = ::opendir(key.constData())) {
        DirCloser dir{opened};
        const int fd = ::dirfd(dir.dir);
        while (const dirent* entry = ::readdir(dir.dir))
            if (!isDotOrDotDot(entry->d_name) && kindOf(fd, entry) == Kind::File)
                files.append(QByteArray(entry->d_name));
    }
    return filesOf(key, pattern, std::move(files));
}

QStringList PosixFileSystem::filesOf(const QByteArray& folder, const QString& pattern, QList<QByteArray> rawNames) {
    m_listedFiles.clear();
    m_listedFolder = folder;
    const bool everything = pattern == QStringLiteral("*.*") || pattern == QStringLiteral("*");
    QStringList names;
    names.reserve(rawNames.size());
    for (QByteArray& raw : rawNames) {
        QString name = DecodeFileName(raw);
        if (!everything && !WildcardMatches(name, pattern))
            continue;
        m_listedFiles.insert(std::move(raw));
        names.append(std::move(name));
    }
    m_listedAt = Clock::now();
    SortInListingOrder(names);
    return names;
}

bool PosixFileSystem::isExistingFile(const QString& path) {
    const QByteArray raw = native(path);
    if (raw.isEmpty())
        return false;
    const qsizetype slash = raw.lastIndexOf('/');
    if (slash >= 0 && !m_listedFiles.isEmpty() && std::chrono::steady_clock::now() - m_listedAt < ListingFresh &&
        raw.size() - 1 - slash > 0 && QByteArrayView(raw).first(slash + 1) == m_listedFolder &&
        m_listedFiles.contains(raw.mid(slash + 1)))
        return true;
    struct stat st {};
    return ::stat(raw.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}
