#pragma once

#include <memory>
#include <vector>

#include <QSet>
#include <QString>

namespace quillory {

class ExcludePatterns;
class GitView;
class Workspace;

/// What the walk of one listed folder leaves out by the selection's exclusions and Git's view, in
/// the order the walk meets the folders below it (parents before their children). A folder left out
/// takes all below it along; what is left out is counted in the workspace's `skipped`.
class ListedFolderFilter {
public:
    /// `root`: the listed folder, with its trailing separator.
    ListedFolderFilter(Workspace& ws, const QString& root, const ExcludePatterns& excludes);
    ~ListedFolderFilter();
    ListedFolderFilter(const ListedFolderFilter&) = delete;
    ListedFolderFilter& operator=(const ListedFolderFilter&) = delete;

    /// Whether `folder` (without a trailing separator) is left out; otherwise its files come next.
    bool skipsFolder(const QString& folder);
    /// Whether Git decides which files of the current folder are taken: then hidden files Git lists
    /// are taken too.
    bool gitDecides() const { return m_view != nullptr; }
    /// Whether the file `name` at `path` in the current folder is left out.
    bool skipsFile(const QString& name, const QString& path);

private:
    GitView* viewFor(const QString& folder);

    Workspace& m_ws;
    const ExcludePatterns& m_excludes;
    qsizetype m_rootLength;
    bool m_git;
    QSet<QString> m_skippedFolders;                // below the root, "/"-separated
    std::vector<std::unique_ptr<GitView>> m_views; // of the work trees met, outer ones first
    QString m_relativeFolder;                      // of the current folder
    GitView* m_view = nullptr;                     // the current folder's
};

} // namespace quillory
