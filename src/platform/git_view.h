#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>

struct git_repository;

namespace quillory {

/// What Git shows of the work tree a folder is in: the files `git ls-files --cached --others
/// --exclude-standard` lists. One per walk of a listed folder; not shared between threads.
class GitView {
public:
    /// What open() made of a folder: a view; or why the repository holding it cannot be read
    /// (`refusal`, as Git would refuse it); or neither when the folder is in no work tree.
    struct Opening {
        std::unique_ptr<GitView> view;
        QString refusal;
    };
    /// The view of the work tree holding `folder` (an absolute path, its bytes carried as
    /// DecodeFileName carries them).
    static Opening open(const QString& folder);
    ~GitView();
    GitView(const GitView&) = delete;
    GitView& operator=(const GitView&) = delete;

    /// The work tree's top folder, without a trailing "/", spelled as the folder given to open()
    /// spells it (so the walk's paths start with it).
    QString top() const { return m_top; }
    /// Whether Git lists the file `path` (absolute, below top()): tracked (in the index), or
    /// untracked and not ignored by .gitignore at any level, .git/info/exclude or
    /// core.excludesFile. Never a path inside ".git" or inside another work tree.
    bool listsFile(const QString& path) const;
    /// Whether the walk may skip the folder `path` whole: ".git", a link to a folder (Git does not
    /// follow it), or a folder Git ignores that holds no tracked file.
    bool skipsFolder(const QString& path) const;
    /// Whether `path` is the top of another work tree Git does not ignore (a nested repository or
    /// a submodule), which has its own view.
    bool isOtherWorkTree(const QString& path) const;

private:
    GitView(git_repository* repo, QString top);
    QString readIndex();
    /// `path` relative to top(), or a null string when it is not below it.
    QString relative(const QString& path) const;
    bool isIgnored(const QString& rel, bool folder) const;
    bool isOtherWorkTreeRel(const QString& rel) const;

    git_repository* m_repo;
    QString m_top;
    // Paths relative to the top, as the index holds them (with "/" between names).
    QSet<QString> m_tracked;
    QSet<QString> m_trackedFolders;
    QSet<QString> m_gitlinks;
    // Folders already looked at for a ".git" of their own.
    mutable QHash<QString, bool> m_otherTrees;
};

} // namespace quillory
