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
/// takes all below it along; what is left out is counted in the workspace's `skipped`. Under Git's
/// view, a folder whose repository cannot be read is reported in a box and left out whole, and
/// ".git" is never taken.
class ListedFolderFilter {
public:
    /// `root`: the listed folder, with its trailing separator. Reports there when its repository
    /// cannot be read.
    ListedFolderFilter(Workspace& ws, const QString& root, const ExcludePatterns& excludes);
    ~ListedFolderFilter();
    ListedFolderFilter(const ListedFolderFilter&) = delete;
    ListedFolderFilter& operator=(const ListedFolderFilter&) = delete;

    /// Whether `folder` (without a trailing separator) is left out; otherwise its files come next.
    bool skipsFolder(const QString& folder);
    /// Whether Git decides which files of the current folder are taken: then hidden files Git lists
    /// are taken too.
    bool gitDecides() const { return m_view != nullptr; }
    /// Whether the listed folder is left out whole: its repository cannot be read.
    bool refused() const { return m_refused; }
    /// Whether the listed folder is in a work tree, so Git alone says which names are taken: names
    /// the walk refuses otherwise (control characters, a leading "~") too.
    bool takesEveryName() const { return !m_views.empty(); }
    /// Whether the file `name` at `path` in the current folder is left out.
    bool skipsFile(const QString& name, const QString& path);

private:
    GitView* viewFor(const QString& folder);
    /// Tells the person that Git's view of `folder` cannot be had, and why.
    void report(const QString& folder, const QString& refusal);

    Workspace& m_ws;
    const ExcludePatterns& m_excludes;
    qsizetype m_rootLength;
    bool m_git;
    bool m_refused = false;
    QSet<QString> m_skippedFolders;                // below the root, "/"-separated
    std::vector<std::unique_ptr<GitView>> m_views; // of the work trees met, outer ones first
    QString m_relativeFolder;                      // of the current folder
    GitView* m_view = nullptr;                     // the current folder's
};

} // namespace quillory
