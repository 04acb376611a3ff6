#include "platform/git_view.h"

#include "platform/file_names.h"
#include "platform/git_index.h"
#include "platform/git_ownership.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <git2.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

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
    if (QString refusal = GitOwnershipRefusal(realTop, gitdir, gitfile ? dotGit : QString()); !refusal.isEmpty())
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
