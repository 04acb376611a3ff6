#include "platform/git_view.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using namespace quillory;

namespace {

/// A work tree made with the git command, with Git's and libgit2's user settings kept inside
/// the temporary folder so that the tester's own configuration plays no part.
class GitViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_home = m_dir.filePath(QStringLiteral("home"));
        QDir().mkpath(m_home);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "GIT_CONFIG_NOSYSTEM"}) {
            m_savedEnv.emplace_back(name, qgetenv(name));
        }
        qputenv("HOME", m_home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home + QStringLiteral("/.config")).toUtf8());
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
    }
    void TearDown() override {
        for (const auto& [name, value] : m_savedEnv) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    QString at(const QString& rel) const { return m_dir.filePath(rel); }

    /// Runs git in `folder` and gives its standard output; fails the test when git does.
    QByteArray git(const QString& folder, const QStringList& args) {
        QProcess proc;
        proc.setWorkingDirectory(folder);
        proc.setProgram(QStringLiteral("git"));
        proc.setArguments(QStringList{"-c", "user.name=Tester", "-c", "user.email=tester@example.com", "-c",
                                      "init.defaultBranch=main"} +
                          args);
        proc.start();
        const bool finished = proc.waitForFinished(-1);
        EXPECT_TRUE(finished && proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0)
            << args.join(u' ').toStdString() << ": " << proc.readAllStandardError().toStdString();
        return proc.readAllStandardOutput();
    }

    void write(const QString& rel, const QByteArray& data = "x\n") { WriteTestFile(at(rel), data); }

    /// The repository every case looks at, with each kind of rule and exception.
    void makeRepository() {
        const QString top = at("repo");
        QDir().mkpath(top);
        git(top, {"init", "-q"});
        write("repo/.gitignore", "*.log\n!keep.log\nnode_modules/\nbuild/\n");
        write("repo/.git/info/exclude", "secret.txt\n");
        write("excludes", "*.bak\n");
        git(top, {"config", "core.excludesFile", at("excludes")});
        for (const char* rel : {"a.txt", "debug.log", "keep.log", "secret.txt", "notes.bak", "new.txt",
                                ".github/workflow.yml", "node_modules/pkg/index.js", "build/out.o", "build/forced.txt",
                                "build/other.txt", "src/main.cpp", "src/code.gen", "src/vendor.gen", "src/fresh.cpp",
                                "src/sub/deep.log", "src/sub/keep.log", "src/sub/x.gen", "src/sub/.hidden"})
            write(QStringLiteral("repo/") + QString::fromUtf8(rel));
        write("repo/src/.gitignore", "*.gen\n");
        // A repository inside that the outer one does not track, and one it tracks as a gitlink.
        for (const char* inner : {"nested", "lib"}) {
            const QString folder = top + u'/' + QString::fromUtf8(inner);
            write(QStringLiteral("repo/%1/inner.txt").arg(QString::fromUtf8(inner)));
            git(folder, {"init", "-q"});
            git(folder, {"add", "inner.txt"});
            git(folder, {"commit", "-q", "-m", "inner"});
        }
        git(top, {"add", ".gitignore", "a.txt", ".github", "src/.gitignore", "src/main.cpp", "lib"});
        git(top, {"add", "-f", "build/forced.txt", "src/vendor.gen"});
        git(top, {"commit", "-q", "-m", "first"});
    }

    QTemporaryDir m_dir;
    QString m_home;
    std::vector<std::pair<const char*, QByteArray>> m_savedEnv;
};

/// The files below `folder` the view lists, relative to `folder`, walking as the program will:
/// hidden entries too, no links followed, skipped folders and other work trees left out.
QStringList walkedFiles(const GitView& view, const QString& folder) {
    QStringList found;
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        QDirIterator it(pending.takeLast(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            const QString path = info.filePath();
            if (info.isDir() && !info.isSymLink()) {
                if (!view.skipsFolder(path) && !view.isOtherWorkTree(path))
                    pending.append(path);
            } else if (view.listsFile(path)) {
                found.append(path.mid(folder.size() + 1));
            }
        }
    }
    found.sort();
    return found;
}

TEST_F(GitViewTest, ListsWhatGitListsFromTheTopAndFromFoldersBelowIt) {
    makeRepository();
    const QString top = at("repo");
    for (const char* below : {"", "src", "src/sub", "build", ".github"}) {
        SCOPED_TRACE(below);
        const QString folder = *below ? top + u'/' + QString::fromUtf8(below) : top;
        // Git also names the other work trees (as folders); the walk enters neither.
        QStringList expected;
        const QByteArray out = git(folder, {"ls-files", "-z", "--cached", "--others", "--exclude-standard"});
        for (const QByteArray& entry : out.split('\0'))
            if (!entry.isEmpty() && !QFileInfo(folder + u'/' + QString::fromUtf8(entry)).isDir())
                expected.append(QString::fromUtf8(entry));
        expected.sort();
        ASSERT_FALSE(expected.isEmpty());

        const auto view = GitView::open(folder);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->top(), top);
        EXPECT_EQ(walkedFiles(*view, folder), expected);
    }
}

TEST_F(GitViewTest, NamesOtherWorkTreesAndTheFoldersToSkip) {
    makeRepository();
    const auto view = GitView::open(at("repo"));
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* folder;
        bool skipped;
        bool otherWorkTree;
    };
    const std::vector<Case> cases = {
        {"repo/.git", true, false},
        {"repo/.git/info", true, false},
        {"repo/node_modules", true, false},
        {"repo/node_modules/pkg", true, false},
        {"repo/build", false, false}, // ignored, but holds a tracked file
        {"repo/src", false, false},
        {"repo/src/sub", false, false},
        {"repo/nested", false, true},
        {"repo/lib", false, true},
        {"repo", false, false},
    };
    for (const Case& c : cases) {
        const QString path = at(QString::fromUtf8(c.folder));
        EXPECT_EQ(view->skipsFolder(path), c.skipped) << c.folder;
        EXPECT_EQ(view->isOtherWorkTree(path), c.otherWorkTree) << c.folder;
    }
    // Not even a file Git would take for its own, and nothing inside another work tree.
    EXPECT_FALSE(view->listsFile(at("repo/.git/HEAD")));
    EXPECT_FALSE(view->listsFile(at("repo/nested/inner.txt")));
    EXPECT_FALSE(view->listsFile(at("repo/lib/inner.txt")));
    EXPECT_FALSE(view->listsFile(at("elsewhere.txt")));
}

TEST_F(GitViewTest, ANestedRepositoryHasAViewOfItsOwn) {
    makeRepository();
    const auto view = GitView::open(at("repo/nested"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->top(), at("repo/nested"));
    EXPECT_TRUE(view->listsFile(at("repo/nested/inner.txt")));
}

TEST_F(GitViewTest, TheTopIsSpelledAsTheFolderReachedThroughALink) {
    makeRepository();
    ASSERT_TRUE(QFile::link(at("repo"), at("alias")));
    const auto view = GitView::open(at("alias/src"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->top(), at("alias"));
    EXPECT_TRUE(view->listsFile(at("alias/src/main.cpp")));
    EXPECT_FALSE(view->listsFile(at("alias/src/code.gen")));
}

TEST_F(GitViewTest, AFolderInNoWorkTreeHasNoView) {
    write("plain/file.txt");
    EXPECT_EQ(GitView::open(at("plain")), nullptr);
    EXPECT_EQ(GitView::open(at("missing")), nullptr);
}

} // namespace
