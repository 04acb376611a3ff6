#include "platform/git_view.h"

#include "platform/file_names.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <git2.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace quillory {

namespace {

void initLibrary() {
    // Once per process; a static's first use is thread-safe.
    static const bool once = [] {
        git_libgit2_init();
        // The extensions Git itself knows: with them libgit2 still reads the ignore rules, and the
        // index is read here. Ownership is checked here too, as Git checks it.
        const char* known[] = {"objectformat", "worktreeconfig", "partialclone", "preciousobjects", "noop-v1"};
        git_libgit2_opts(GIT_OPT_SET_EXTENSIONS, known, sizeof known / sizeof *known);
        git_libgit2_opts(GIT_OPT_SET_OWNER_VALIDATION, 0);
        return true;
    }();
    (void)once;
    // The user's configuration as the environment names it now (core.excludesFile), not as it
    // named it when the library started.
    git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_GLOBAL, nullptr);
    git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_XDG, nullptr);
}

QString lastGitError() {
    const git_error* error = git_error_last();
    return error != nullptr && error->message != nullptr ? DecodeFileName(QByteArray(error->message))
                                                         : QStringLiteral("unknown failure");
}

QString withoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path == QStringLiteral("/") ? QString() : path;
}

bool hasGitComponent(const QString& rel) {
    for (const QStringView name : QStringView(rel).split(u'/'))
        if (name == u".git")
            return true;
    return false;
}

/// The path with every link resolved, or empty when it does not lead anywhere.
QString realPath(const QString& path) {
    char resolved[PATH_MAX];
    const QByteArray raw = EncodeFileName(path.isEmpty() ? QStringLiteral("/") : path);
    return ::realpath(raw.constData(), resolved) != nullptr ? DecodeFileName(QByteArray(resolved)) : QString();
}

bool isLink(const QString& path) {
    struct stat st {};
    return ::lstat(EncodeFileName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

/// The work tree's top as the walk spells it: `folder` less as many names as the real folder
/// lies below the real top, when that leads to the same place (a link on the way may not).
QString topAsSpelled(const QString& folder, const QString& workdir) {
    const QString given = QDir::cleanPath(folder);
    const QString real = realPath(given);
    const QString realTop = realPath(workdir);
    if (real.isEmpty() || realTop.isEmpty() || !real.startsWith(realTop))
        return workdir;
    const auto depth = QStringView(real).mid(realTop.size()).count(u'/');
    QString candidate = given;
    for (qsizetype i = 0; i < depth; ++i)
        candidate.truncate(candidate.lastIndexOf(u'/'));
    if (realPath(candidate) != realTop)
        return workdir;
    return candidate;
}

// --- Ownership, as Git checks it before it reads a repository.

/// Git's reading of a yes/no environment variable; `fallback` when it is not set.
bool envFlag(const char* name, bool fallback) {
    const QByteArray value = qgetenv(name).trimmed().toLower();
    if (!qEnvironmentVariableIsSet(name))
        return fallback;
    return value == "1" || value == "true" || value == "yes" || value == "on";
}

bool ownedByCurrentUser(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return false;
    uid_t euid = ::geteuid();
    if (euid == 0) {
        if (st.st_uid == 0)
            return true;
        // Root acting for a user through sudo reads that user's repositories.
        bool ok = false;
        const qulonglong sudo = qgetenv("SUDO_UID").toULongLong(&ok);
        if (ok)
            euid = static_cast<uid_t>(sudo);
    }
    return st.st_uid == euid;
}

/// The configuration files Git reads safe.directory from, in its order: system, then global.
QStringList protectedConfigFiles() {
    QStringList files;
    if (!envFlag("GIT_CONFIG_NOSYSTEM", false)) {
        const QByteArray system = qgetenv("GIT_CONFIG_SYSTEM");
        files << (system.isEmpty() ? QStringLiteral("/etc/gitconfig") : DecodeFileName(system));
    }
    if (qEnvironmentVariableIsSet("GIT_CONFIG_GLOBAL")) {
        files << DecodeFileName(qgetenv("GIT_CONFIG_GLOBAL"));
        return files;
    }
    const QString home = DecodeFileName(qgetenv("HOME"));
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    files << (xdg.isEmpty() ? home + QStringLiteral("/.config/git/config")
                            : DecodeFileName(xdg) + QStringLiteral("/git/config"));
    if (!home.isEmpty())
        files << home + QStringLiteral("/.gitconfig");
    return files;
}

/// A path value of Git's configuration with a leading "~/" or "~user/" made a home folder.
QString configPath(const QString& value) {
    if (!value.startsWith(u'~'))
        return value;
    const qsizetype slash = value.indexOf(u'/');
    const QString user = value.mid(1, slash < 0 ? -1 : slash - 1);
    const QString rest = slash < 0 ? QString() : value.mid(slash);
    if (user.isEmpty())
        return DecodeFileName(qgetenv("HOME")) + rest;
    const passwd* entry = ::getpwnam(EncodeFileName(user).constData());
    return entry != nullptr ? DecodeFileName(QByteArray(entry->pw_dir)) + rest : value;
}

struct SafeDirectories {
    QString top;
    bool safe = false;
    void take(const char* rawValue) {
        const QString value = rawValue != nullptr ? DecodeFileName(QByteArray(rawValue)) : QString();
        if (value.isEmpty())
            safe = false; // an empty value clears the list so far
        else if (value == QStringLiteral("*"))
            safe = true;
        else if (configPath(value) == top)
            safe = true;
    }
};

bool isSafeDirectory(const QString& top) {
    SafeDirectories found{top};
    for (const QString& file : protectedConfigFiles()) {
        const QByteArray raw = EncodeFileName(file);
        if (::access(raw.constData(), R_OK) != 0)
            continue;
        git_config* config = nullptr;
        if (git_config_open_ondisk(&config, raw.constData()) != 0)
            continue;
        git_config_get_multivar_foreach(
            config, "safe.directory", nullptr,
            [](const git_config_entry* entry, void* payload) {
                static_cast<SafeDirectories*>(payload)->take(entry->value);
                return 0;
            },
            &found);
        git_config_free(config);
    }
    // Settings given on Git's command line reach it through the environment.
    bool counted = false;
    const int count = qEnvironmentVariableIntValue("GIT_CONFIG_COUNT", &counted);
    for (int i = 0; counted && i < count; ++i) {
        const QByteArray key = qgetenv(QByteArray("GIT_CONFIG_KEY_" + QByteArray::number(i)).constData());
        if (key.toLower() == "safe.directory")
            found.take(qgetenv(QByteArray("GIT_CONFIG_VALUE_" + QByteArray::number(i)).constData()).constData());
    }
    return found.safe;
}

/// Why Git refuses the repository for its owner, or empty when it reads it.
QString ownershipRefusal(const QString& top, const QString& gitdir, const QString& gitfile) {
    const bool mine = (gitfile.isEmpty() || ownedByCurrentUser(EncodeFileName(gitfile))) &&
                      ownedByCurrentUser(EncodeFileName(top)) && ownedByCurrentUser(EncodeFileName(gitdir));
    if (mine || isSafeDirectory(top))
        return {};
    return QStringLiteral("detected dubious ownership in repository at '%1' (another user owns it; "
                          "\"git config --global --add safe.directory %1\" takes it as safe)")
        .arg(top);
}

// --- The index file.

quint32 bigEndian32(const uchar* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint16 bigEndian16(const uchar* p) {
    return static_cast<quint16>((p[0] << 8) | p[1]);
}

/// Git's offset varint (each continuation adds one before the shift); false past `end` or on overflow.
bool readVarint(const uchar*& p, const uchar* end, quint64& value) {
    if (p >= end)
        return false;
    uchar c = *p++;
    value = c & 127U;
    while ((c & 128U) != 0) {
        ++value;
        if (value == 0 || (value >> 57) != 0 || p >= end)
            return false;
        c = *p++;
        value = (value << 7) + (c & 127U);
    }
    return true;
}

QString corrupt(const QString& why) {
    return QStringLiteral("index file corrupt (%1)").arg(why);
}

constexpr qsizetype IndexHeaderSize = 12;
constexpr qsizetype EntryStatSize = 40; // ctime, mtime, dev, ino, mode, uid, gid, size
constexpr quint16 ExtendedFlag = 0x4000;
constexpr quint16 NameLengthMask = 0x0FFF;
constexpr quint32 GitlinkMode = 0160000;
constexpr quint32 SparseFolderMode = 040000;

} // namespace

QString ReadGitIndex(QByteArrayView data, qsizetype hashSize, std::vector<GitIndexEntry>& entries) {
    entries.clear();
    if (data.size() < IndexHeaderSize + hashSize)
        return QStringLiteral("index file smaller than expected");
    const auto* bytes = reinterpret_cast<const uchar*>(data.data());
    if (std::memcmp(bytes, "DIRC", 4) != 0)
        return corrupt(QStringLiteral("bad signature 0x%1").arg(bigEndian32(bytes), 8, 16, QLatin1Char('0')));
    const quint32 version = bigEndian32(bytes + 4);
    if (version < 2 || version > 4)
        return corrupt(QStringLiteral("bad index version %1").arg(version));
    const qsizetype bodySize = data.size() - hashSize;
    // The trailing checksum of all before it; zeros when the writer was told to skip it.
    const QByteArrayView body = data.first(bodySize);
    const QByteArrayView trailer = data.sliced(bodySize);
    const bool skipped = std::all_of(trailer.begin(), trailer.end(), [](char c) { return c == 0; });
    const auto algorithm = hashSize == 32 ? QCryptographicHash::Sha256 : QCryptographicHash::Sha1;
    if (!skipped && QCryptographicHash::hash(body, algorithm) != trailer)
        return corrupt(QStringLiteral("bad checksum: the file was cut short or changed"));

    const uchar* const end = bytes + bodySize;
    const quint32 count = bigEndian32(bytes + 8);
    const uchar* p = bytes + IndexHeaderSize;
    QByteArray previous;
    entries.reserve(qMin<quint32>(count, quint32(bodySize / (EntryStatSize + hashSize + 2))));
    for (quint32 i = 0; i < count; ++i) {
        const uchar* const start = p;
        if (end - p < EntryStatSize + hashSize + 2)
            return corrupt(QStringLiteral("entry %1 of %2 lies past the end").arg(i + 1).arg(count));
        GitIndexEntry entry;
        entry.mode = bigEndian32(start + 24);
        const quint16 flags = bigEndian16(start + EntryStatSize + hashSize);
        p = start + EntryStatSize + hashSize + 2;
        if ((flags & ExtendedFlag) != 0) {
            if (version < 3 || end - p < 2)
                return corrupt(QStringLiteral("entry %1 has extended flags it cannot have").arg(i + 1));
            p += 2;
        }
        if (version == 4) {
            quint64 strip = 0;
            if (!readVarint(p, end, strip) || strip > quint64(previous.size()))
                return corrupt(QStringLiteral("entry %1 has a bad path").arg(i + 1));
            const auto* nul = static_cast<const uchar*>(std::memchr(p, 0, size_t(end - p)));
            if (nul == nullptr)
                return corrupt(QStringLiteral("entry %1 has a bad path").arg(i + 1));
            entry.path = previous.left(previous.size() - qsizetype(strip)) +
                         QByteArray(reinterpret_cast<const char*>(p), nul - p);
            p = nul + 1;
        } else {
            const auto* nul = static_cast<const uchar*>(std::memchr(p, 0, size_t(end - p)));
            const qsizetype length = nul != nullptr ? nul - p : -1;
            const quint16 stated = flags & NameLengthMask;
            if (length < 0 || (stated != NameLengthMask && stated != length))
                return corrupt(QStringLiteral("entry %1 has a bad path").arg(i + 1));
            entry.path = QByteArray(reinterpret_cast<const char*>(p), length);
            // Padded with one to eight NULs to a multiple of eight bytes.
            const qsizetype size = ((p - start) + length + 8) & ~qsizetype(7);
            if (size > end - start)
                return corrupt(QStringLiteral("entry %1 lies past the end").arg(i + 1));
            p = start + size;
        }
        if (entry.path.isEmpty())
            return corrupt(QStringLiteral("entry %1 has an empty path").arg(i + 1));
        previous = entry.path;
        entries.push_back(std::move(entry));
    }
    // Extensions: each a signature and a size. A split index keeps its entries in another file.
    while (end - p >= 8) {
        const quint32 size = bigEndian32(p + 4);
        if (std::memcmp(p, "link", 4) == 0)
            return QStringLiteral("the index is split (core.splitIndex), which is not read here");
        if (size > quint64(end - p - 8))
            return corrupt(QStringLiteral("an extension lies past the end"));
        p += 8 + size;
    }
    return {};
}

GitView::Opening GitView::open(const QString& folder) {
    initLibrary();
    git_repository* repo = nullptr;
    const QByteArray start = EncodeFileName(folder);
    const int opened = git_repository_open_ext(&repo, start.constData(), 0, nullptr);
    if (opened == GIT_ENOTFOUND)
        return {};
    if (opened != 0)
        return {nullptr, lastGitError()};
    std::unique_ptr<GitView> view(new GitView(repo, QString()));
    const char* workdir = git_repository_workdir(repo);
    const QString gitdir = withoutTrailingSlash(DecodeFileName(QByteArray(git_repository_path(repo))));
    const QString realFolder = realPath(folder);
    const QString realGitdir = realPath(gitdir);
    // A bare repository, or a folder inside the repository's own files: nothing of a work tree.
    if (workdir == nullptr || realFolder == realGitdir || realFolder.startsWith(realGitdir + u'/'))
        return {nullptr, QStringLiteral("this operation must be run in a work tree")};
    const QString realTop = realPath(withoutTrailingSlash(DecodeFileName(QByteArray(workdir))));
    const QString dotGit = realTop + QStringLiteral("/.git");
    struct stat st {};
    const bool gitfile = ::lstat(EncodeFileName(dotGit).constData(), &st) == 0 && S_ISREG(st.st_mode);
    if (QString refusal = ownershipRefusal(realTop, gitdir, gitfile ? dotGit : QString()); !refusal.isEmpty())
        return {nullptr, refusal};
    view->m_top = topAsSpelled(folder, realTop);
    if (QString refusal = view->readIndex(); !refusal.isEmpty())
        return {nullptr, refusal};
    return {std::move(view), {}};
}

GitView::GitView(git_repository* repo, QString top) : m_repo(repo), m_top(std::move(top)) {}

GitView::~GitView() {
    git_repository_free(m_repo);
}

QString GitView::readIndex() {
    const QByteArray gitdir(git_repository_path(m_repo));
    git_config* config = nullptr;
    if (git_repository_config(&config, m_repo) != 0)
        return lastGitError();
    int perWorktree = 0;
    if (git_config_get_bool(&perWorktree, config, "extensions.worktreeconfig") == 0 && perWorktree != 0) {
        // Read above the repository's own config, as Git reads it; libgit2 does not know the file.
        const QByteArray worktreeConfig = gitdir + "config.worktree";
        if (::access(worktreeConfig.constData(), F_OK) == 0 &&
            git_config_add_file_ondisk(config, worktreeConfig.constData(), GIT_CONFIG_LEVEL_APP, m_repo, 0) != 0) {
            git_config_free(config);
            return lastGitError();
        }
    }
    git_buf format = GIT_BUF_INIT;
    qsizetype hashSize = 20;
    if (git_config_get_string_buf(&format, config, "extensions.objectformat") == 0) {
        const QByteArray name = QByteArray(format.ptr).toLower();
        if (name == "sha256")
            hashSize = 32;
        else if (name != "sha1")
            hashSize = 0;
    }
    git_buf_dispose(&format);
    git_config_free(config);
    if (hashSize == 0)
        return QStringLiteral("unknown object format in extensions.objectformat");

    QFile file;
    const QByteArray path = gitdir + "index";
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {}; // no index yet: nothing is tracked
        return QStringLiteral("index file open failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("index file open failed");
    }
    const QByteArray data = file.readAll();
    std::vector<GitIndexEntry> entries;
    if (QString problem = ReadGitIndex(data, hashSize, entries); !problem.isEmpty())
        return problem;

    m_tracked.reserve(qsizetype(entries.size()));
    for (const GitIndexEntry& entry : entries) {
        QString rel = DecodeFileName(entry.path);
        if (entry.mode == GitlinkMode) {
            m_gitlinks.insert(rel);
        } else if ((entry.mode & 0170000) == SparseFolderMode) {
            // A folder a sparse index keeps whole: tracked, as all below it.
            rel = withoutTrailingSlash(rel);
            m_trackedFolders.insert(rel);
        } else {
            m_tracked.insert(rel);
        }
        // Each folder above the entry; once one is known, so are those above it.
        for (qsizetype slash = rel.lastIndexOf(u'/'); slash > 0; slash = rel.lastIndexOf(u'/', slash - 1)) {
            const QString folder = rel.left(slash);
            if (m_trackedFolders.contains(folder))
                break;
            m_trackedFolders.insert(folder);
        }
    }
    return {};
}

QString GitView::relative(const QString& path) const {
    if (path.size() <= m_top.size() + 1 || !path.startsWith(m_top) || path[m_top.size()] != u'/')
        return {};
    return withoutTrailingSlash(path.mid(m_top.size() + 1));
}

bool GitView::isIgnored(const QString& rel, bool folder) const {
    // A trailing "/" tells the rules it is a folder without looking at the disk.
    const QByteArray name = EncodeFileName(folder ? rel + u'/' : rel);
    int ignored = 0;
    if (git_ignore_path_is_ignored(&ignored, m_repo, name.constData()) != 0)
        return false;
    return ignored != 0;
}

bool GitView::isOtherWorkTreeRel(const QString& rel) const {
    if (m_gitlinks.contains(rel))
        return true;
    const auto known = m_otherTrees.constFind(rel);
    if (known != m_otherTrees.cend())
        return *known;
    // A ".git" file (a submodule's or a linked work tree's) or a folder that holds a HEAD.
    const QByteArray dotGit = EncodeFileName(m_top + u'/' + rel + QStringLiteral("/.git"));
    struct stat st {};
    bool other = false;
    if (::lstat(dotGit.constData(), &st) == 0)
        other = S_ISREG(st.st_mode) ||
                (S_ISDIR(st.st_mode) && ::access(QByteArray(dotGit + "/HEAD").constData(), F_OK) == 0);
    m_otherTrees.insert(rel, other);
    return other;
}

bool GitView::listsFile(const QString& path) const {
    const QString rel = relative(path);
    if (rel.isEmpty() || hasGitComponent(rel))
        return false;
    if (m_tracked.contains(rel))
        return true;
    // Untracked: not when a folder on the way is another work tree, else as the rules say.
    for (qsizetype slash = rel.indexOf(u'/'); slash > 0; slash = rel.indexOf(u'/', slash + 1))
        if (isOtherWorkTreeRel(rel.left(slash)))
            return false;
    return !isIgnored(rel, false);
}

bool GitView::skipsFolder(const QString& path) const {
    const QString rel = relative(path);
    if (rel.isEmpty())
        return false;
    if (hasGitComponent(rel) || isLink(path))
        return true;
    if (m_trackedFolders.contains(rel))
        return false;
    return isIgnored(rel, true);
}

bool GitView::isOtherWorkTree(const QString& path) const {
    const QString rel = relative(path);
    if (rel.isEmpty() || hasGitComponent(rel) || !isOtherWorkTreeRel(rel))
        return false;
    // Git lists a submodule it tracks; a repository in a folder it ignores it leaves out.
    return m_gitlinks.contains(rel) || !isIgnored(rel, true);
}

} // namespace quillory
