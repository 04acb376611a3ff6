#include "platform/git_view.h"

#include <git2.h>

#include <QDir>
#include <QFileInfo>

namespace quillory {

namespace {

void initLibrary() {
    // Once per process; a static's first use is thread-safe.
    static const int once = git_libgit2_init();
    (void)once;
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

/// The work tree's top as the walk spells it: `folder` less as many names as the canonical folder
/// lies below the canonical top, when that leads to the same place (a link on the way may not).
QString topAsSpelled(const QString& folder, const QString& workdir) {
    const QString given = QDir::cleanPath(folder);
    const QString canonical = QFileInfo(given).canonicalFilePath();
    const QString canonicalTop = QFileInfo(workdir).canonicalFilePath();
    if (canonical.isEmpty() || canonicalTop.isEmpty() || !canonical.startsWith(canonicalTop))
        return workdir;
    const int depth = int(QStringView(canonical).mid(canonicalTop.size()).count(u'/'));
    QString candidate = given;
    for (int i = 0; i < depth; ++i)
        candidate.truncate(candidate.lastIndexOf(u'/'));
    if (QFileInfo(candidate.isEmpty() ? QStringLiteral("/") : candidate).canonicalFilePath() != canonicalTop)
        return workdir;
    return candidate;
}

} // namespace

std::unique_ptr<GitView> GitView::open(const QString& folder) {
    initLibrary();
    git_repository* repo = nullptr;
    const QByteArray start = QFile::encodeName(folder);
    if (git_repository_open_ext(&repo, start.constData(), 0, nullptr) != 0)
        return nullptr;
    const char* workdir = git_repository_workdir(repo);
    if (workdir == nullptr) { // a bare repository has no work tree
        git_repository_free(repo);
        return nullptr;
    }
    const QString top = topAsSpelled(folder, withoutTrailingSlash(QFile::decodeName(workdir)));
    std::unique_ptr<GitView> view(new GitView(repo, top));
    view->readIndex();
    return view;
}

GitView::GitView(git_repository* repo, QString top) : m_repo(repo), m_top(std::move(top)) {}

GitView::~GitView() {
    git_repository_free(m_repo);
}

void GitView::readIndex() {
    git_index* index = nullptr;
    if (git_repository_index(&index, m_repo) != 0)
        return; // no index: nothing is tracked
    const size_t count = git_index_entrycount(index);
    m_tracked.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i) {
        const git_index_entry* entry = git_index_get_byindex(index, i);
        const QString path = QString::fromUtf8(entry->path);
        if (entry->mode == GIT_FILEMODE_COMMIT) {
            m_gitlinks.insert(path);
        } else {
            m_tracked.insert(path);
        }
        // Each folder above the entry; once one is known, so are those above it.
        for (qsizetype slash = path.lastIndexOf(u'/'); slash > 0; slash = path.lastIndexOf(u'/', slash - 1)) {
            const QString folder = path.left(slash);
            if (m_trackedFolders.contains(folder))
                break;
            m_trackedFolders.insert(folder);
        }
    }
    git_index_free(index);
}

QString GitView::relative(const QString& path) const {
    if (path.size() <= m_top.size() + 1 || !path.startsWith(m_top) || path[m_top.size()] != u'/')
        return {};
    return withoutTrailingSlash(path.mid(m_top.size() + 1));
}

bool GitView::isIgnored(const QString& rel, bool folder) const {
    // A trailing "/" tells the rules it is a folder without looking at the disk.
    const QByteArray name = (folder ? rel + u'/' : rel).toUtf8();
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
    const bool other = QFileInfo::exists(m_top + u'/' + rel + QStringLiteral("/.git"));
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
    if (hasGitComponent(rel))
        return true;
    if (m_trackedFolders.contains(rel))
        return false;
    return isIgnored(rel, true);
}

bool GitView::isOtherWorkTree(const QString& path) const {
    const QString rel = relative(path);
    return !rel.isEmpty() && !hasGitComponent(rel) && isOtherWorkTreeRel(rel);
}

} // namespace quillory
