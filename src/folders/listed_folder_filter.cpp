/*
 * Decides, folder by folder and then file by file, what the walk of one listed folder leaves out.
 * The constructor opens Git's view of the listed folder when the selection asks for it and paths
 * use "/". skipsFolder sets the current folder's relative path and view, which skipsFile then
 * reads, so each folder's skipsFolder call must come before the calls for its files.
 */
#include "folders/listed_folder_filter.h"

#include "core/exclude_patterns.h"
#include "core/path_rules.h"
#include "core/workspace.h"
#include "platform/git_view.h"
#include "platform/ui.h"

namespace quillory {

ListedFolderFilter::ListedFolderFilter(Workspace& ws, const QString& root, const ExcludePatterns& excludes)
    : m_ws(ws), m_excludes(excludes), m_rootLength(root.size()),
      m_git(ws.selection.gitIgnore && ws.separator() == u'/') {
    if (!m_git)
        return;
    QString top = CleanPath(root, ws.pathStyle);
    // Drops the trailing "/" but keeps the root: "/r/" becomes "/r", while "/" stays "/".
    if (top.size() > 1 && top.endsWith(u'/'))
        top.chop(1);
    // When open gives neither a view nor a refusal, the listed folder is in no work tree: nothing
    // is refused and no view decides, though ".git" is still left out.
    GitView::Opening opening = GitView::open(top);
    if (opening.view) {
        m_views.push_back(std::move(opening.view));
    } else if (!opening.refusal.isEmpty()) {
        m_refused = true;
        report(top, opening.refusal);
    }
}

ListedFolderFilter::~ListedFolderFilter() = default;

void ListedFolderFilter::report(const QString& folder, const QString& refusal) {
    m_ws.ui.messageBox(folder + QStringLiteral(": cannot read the Git repository: ") + refusal, m_ws.appTitle,
                       Ui::Buttons::Ok, Ui::Icon::Warning);
}

// The innermost work tree holding `folder`.
GitView* ListedFolderFilter::viewFor(const QString& folder) {
    for (auto it = m_views.rbegin(); it != m_views.rend(); ++it) {
        const QString& top = (*it)->top();
        // A top of "/" holds every folder; otherwise the next character must be "/", so top "/r/a"
        // does not hold "/r/ab".
        if (folder == top || (folder.startsWith(top) && folder.at(top.size()) == u'/') || top == u'/')
            return it->get();
    }
    return nullptr;
}

bool ListedFolderFilter::skipsFolder(const QString& folder) {
    const QChar sep = m_ws.separator();
    // With root "/r/" (length 3), "/r/a/b" gives "a/b", and the listed folder "/r" gives empty
    // text.
    m_relativeFolder = folder.mid(m_rootLength);
    if (sep != u'/')
        m_relativeFolder.replace(sep, u'/');
    // Git's view takes paths as the listing shows them: a folder listed as "/r/" is walked as "/r//sub".
    const QString clean = m_git ? CleanPath(folder, m_ws.pathStyle) : QString();
    m_view = m_git ? viewFor(clean) : nullptr;
    if (m_refused)
        return true;
    if (m_relativeFolder.isEmpty())
        return false; // the listed folder itself
    const qsizetype lastSlash = m_relativeFolder.lastIndexOf(u'/');
    // A first-level folder "a" has no slash, so its parent is empty text, which never enters the
    // skipped set.
    const QString parent = m_relativeFolder.left(qMax(0, lastSlash));
    if (m_skippedFolders.contains(parent)) {
        m_skippedFolders.insert(m_relativeFolder);
        return true;
    }
    if (m_view && m_view->isOtherWorkTree(clean)) {
        // A nested repository or a submodule shows what its own Git lists.
        // One that turns out to be none stays the outer view's, which takes nothing inside it.
        GitView::Opening inner = GitView::open(clean);
        if (inner.view) {
            m_view = inner.view.get();
            m_views.push_back(std::move(inner.view));
        } else if (!inner.refusal.isEmpty()) {
            report(clean, inner.refusal);
            // The unreadable repository is left out with everything below it, but it is counted in
            // neither total.
            m_skippedFolders.insert(m_relativeFolder);
            return true;
        }
    } else if ((m_view && m_view->skipsFolder(clean)) ||
               (m_git && QStringView(m_relativeFolder).sliced(lastSlash + 1) == u".git")) {
        m_skippedFolders.insert(m_relativeFolder);
        ++m_ws.skipped.gitIgnoredFolders;
        return true;
    }
    if (!m_excludes.isEmpty() && m_excludes.excludes(m_relativeFolder, true)) {
        m_skippedFolders.insert(m_relativeFolder);
        ++m_ws.skipped.excludedFolders;
        return true;
    }
    return false;
}

bool ListedFolderFilter::skipsFile(const QString& name, const QString& path) {
    if ((m_view && !m_view->listsFile(CleanPath(path, m_ws.pathStyle))) || (m_git && name == QStringLiteral(".git"))) {
        ++m_ws.skipped.gitIgnoredFiles;
        return true;
    }
    // A file directly in the listed folder is matched by its name alone; a file deeper down is
    // matched as "a/b/name".
    if (!m_excludes.isEmpty() &&
        m_excludes.excludes(m_relativeFolder.isEmpty() ? name : m_relativeFolder + u'/' + name, false)) {
        ++m_ws.skipped.excludedFiles;
        return true;
    }
    return false;
}

} // namespace quillory
