#include "folders/listed_folder_filter.h"

#include "core/exclude_patterns.h"
#include "core/path_rules.h"
#include "core/workspace.h"
#include "platform/git_view.h"

namespace quillory {

ListedFolderFilter::ListedFolderFilter(Workspace& ws, const QString& root, const ExcludePatterns& excludes)
    : m_ws(ws), m_excludes(excludes), m_rootLength(root.size()),
      m_git(ws.selection.gitIgnore && ws.separator() == u'/') {
    if (!m_git)
        return;
    QString top = CleanPath(root, ws.pathStyle);
    if (top.size() > 1 && top.endsWith(u'/'))
        top.chop(1);
    if (std::unique_ptr<GitView> view = GitView::open(top))
        m_views.push_back(std::move(view));
}

ListedFolderFilter::~ListedFolderFilter() = default;

// The innermost work tree holding `folder`.
GitView* ListedFolderFilter::viewFor(const QString& folder) {
    for (auto it = m_views.rbegin(); it != m_views.rend(); ++it) {
        const QString& top = (*it)->top();
        if (folder == top || (folder.startsWith(top) && folder.at(top.size()) == u'/') || top == u'/')
            return it->get();
    }
    return nullptr;
}

bool ListedFolderFilter::skipsFolder(const QString& folder) {
    const QChar sep = m_ws.separator();
    m_relativeFolder = folder.mid(m_rootLength);
    if (sep != u'/')
        m_relativeFolder.replace(sep, u'/');
    // Git's view takes paths as the listing shows them: a folder listed as "/r/" is walked as "/r//sub".
    const QString clean = m_git ? CleanPath(folder, m_ws.pathStyle) : QString();
    m_view = m_git ? viewFor(clean) : nullptr;
    if (m_relativeFolder.isEmpty())
        return false; // the listed folder itself
    const QString parent = m_relativeFolder.left(qMax(0, m_relativeFolder.lastIndexOf(u'/')));
    if (m_skippedFolders.contains(parent)) {
        m_skippedFolders.insert(m_relativeFolder);
        return true;
    }
    if (m_view && m_view->isOtherWorkTree(clean)) {
        // A nested repository or a submodule shows what its own Git lists.
        std::unique_ptr<GitView> inner = GitView::open(clean);
        m_view = inner.get();
        if (inner)
            m_views.push_back(std::move(inner));
    } else if (m_view && m_view->skipsFolder(clean)) {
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
    if (m_view && !m_view->listsFile(CleanPath(path, m_ws.pathStyle))) {
        ++m_ws.skipped.gitIgnoredFiles;
        return true;
    }
    if (!m_excludes.isEmpty() &&
        m_excludes.excludes(m_relativeFolder.isEmpty() ? name : m_relativeFolder + u'/' + name, false)) {
        ++m_ws.skipped.excludedFiles;
        return true;
    }
    return false;
}

} // namespace quillory
