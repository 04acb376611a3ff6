#include "platform/posix_file_system.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace quillory;

namespace {

// A repository made with the git command, its config kept from the user's.
class GitWalk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
        QDir().mkpath(dir.filePath(QStringLiteral("home")));
    }
    QString at(const QString& name) const { return dir.filePath(name); }
    void put(const QString& name, const QByteArray& data = "x\n") {
        QDir().mkpath(QFileInfo(at(name)).path());
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    QString git(const QString& in, const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(at(in));
        p.start(QStringLiteral("git"), QStringList{"-c", "user.name=t", "-c", "user.email=t@t"} + args);
        EXPECT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // What git lists below `folder` of `repo`, as paths below the temporary folder.
    QStringList listed(const QString& repo, const QString& below = {}) {
        QStringList paths;
        const QString in = below.isEmpty() ? repo : repo + u'/' + below;
        for (const QString& line :
             git(in, {"ls-files", "-z", "--cached", "--others", "--exclude-standard"}).split(u'\0', Qt::SkipEmptyParts))
            if (!line.endsWith(u'/'))
                paths << in + u'/' + line;
        return paths;
    }
    QStringList walk(const QString& folder, bool gitIgnore) {
        const QStringList paths = walkAll({folder}, gitIgnore);
        EXPECT_TRUE(boxes.empty());
        return paths;
    }
    // The listed folders' files under the option, the boxes shown kept in `boxes`.
    QStringList walkAll(const QStringList& folders, bool gitIgnore) {
        WorkspaceFixture fx{PathStyle::Posix, &fs};
        fx.ws.selection.gitIgnore = gitIgnore;
        for (const QString& folder : folders)
            fx.folders.append(at(folder) + u'/');
        CorrelateListviewsWrapper(fx.ws);
        skipped = fx.ws.skipped;
        boxes = fx.ui.boxes;
        QStringList paths;
        for (const QString& path : fx.combined.texts())
            paths << path.mid(dir.path().size() + 1);
        paths.sort();
        return paths;
    }

    QTemporaryDir dir;
    PosixFileSystem fs;
    WalkSkipped skipped;
    std::vector<ScriptedUi::Box> boxes;
};

TEST_F(GitWalk, TakesExactlyWhatGitListsBelowEachListedFolder) {
    git({}, {"init", "-q", "r"});
    put(QStringLiteral("r/.gitignore"), "node_modules/\n*.log\n!keep.log\nbuild/\n");
    put(QStringLiteral("r/src/.gitignore"), "gen/\n");
    for (const char* name :
         {"r/src/a.c", "r/src/sub/b.c", "r/src/sub/.hidden", "r/src/x.log", "r/src/keep.log", "r/src/gen/g.c",
          "r/node_modules/m/i.js", "r/.github/w.yml", "r/build/out.o", "r/build/forced.o", "r/secret-1.txt"})
        put(QString::fromLatin1(name));
    put(QStringLiteral("r/.git/info/exclude"), "secret-*\n");
    git(QStringLiteral("r"), {"add", "."});
    git(QStringLiteral("r"), {"add", "-f", "build/forced.o"});
    git(QStringLiteral("r"), {"commit", "-q", "-m", "first"});
    put(QStringLiteral("r/untracked.txt"));
    git(QStringLiteral("r"), {"init", "-q", "nested"});
    put(QStringLiteral("r/nested/.gitignore"), "*.tmp\n");
    put(QStringLiteral("r/nested/n.txt"));
    put(QStringLiteral("r/nested/t.tmp"));

    QStringList expected = listed(QStringLiteral("r")) + listed(QStringLiteral("r/nested"));
    expected.removeAll(QStringLiteral("r/nested/"));
    expected.sort();
    EXPECT_EQ(walk(QStringLiteral("r"), true), expected);
    EXPECT_EQ(skipped.gitIgnoredFiles, 4); // x.log, out.o, secret-1.txt, nested/t.tmp
    for (const char* below : {"src", "src/sub"}) {
        QStringList fromGit = listed(QStringLiteral("r"), QString::fromLatin1(below));
        fromGit.sort();
        EXPECT_EQ(walk(QStringLiteral("r/") + QString::fromLatin1(below), true), fromGit) << below;
    }
    // Without the option the walk is as it always was: ignored files and .git too, no writable dot-files.
    const QStringList plain = walk(QStringLiteral("r"), false);
    EXPECT_TRUE(plain.contains(QStringLiteral("r/node_modules/m/i.js")));
    EXPECT_TRUE(plain.contains(QStringLiteral("r/.git/HEAD")));
    EXPECT_FALSE(plain.contains(QStringLiteral("r/.gitignore")));
}

TEST_F(GitWalk, TakesTheNamesGitListsThatTheWalkRefusesWithoutIt) {
    git({}, {"init", "-q", "r"});
    put(QStringLiteral("r/.gitignore"), "*.log\nvendor/\n");
    for (const QString& name : {QStringLiteral("r/~tilde.txt"), QStringLiteral("r/~new.txt"),
                                QStringLiteral("r/~old.log"), QStringLiteral("r/new\nline/a.txt"),
                                QStringLiteral("r/esc\x1b"
                                               "x/b.txt"),
                                QStringLiteral("r/esc\x1b"
                                               "x/b.log"),
                                QStringLiteral("r/vendor/v.txt")})
        put(name);
    git(QStringLiteral("r"), {"add", "~tilde.txt", ".gitignore"});
    git(QStringLiteral("r"), {"init", "-q", "vendor"}); // a repository in a folder Git ignores

    QStringList expected = listed(QStringLiteral("r"));
    expected.sort();
    ASSERT_TRUE(expected.contains(QStringLiteral("r/new\nline/a.txt")));
    EXPECT_EQ(walk(QStringLiteral("r"), true), expected);
    EXPECT_EQ(skipped.gitIgnoredFiles, 2);   // ~old.log, b.log
    EXPECT_EQ(skipped.gitIgnoredFolders, 2); // .git, vendor
    // Without the option the walk keeps its own rules: no "~" names, no folder with a control character.
    EXPECT_FALSE(walk(QStringLiteral("r"), false).contains(QStringLiteral("r/~tilde.txt")));
    EXPECT_FALSE(walk(QStringLiteral("r"), false).contains(QStringLiteral("r/new\nline/a.txt")));
}

// A link to a folder met before the folder itself ("libpng" -> "libpng16", as /usr/include has it):
// Git lists the link and the folder's files under the folder's own name, and so does the walk.
TEST_F(GitWalk, ALinkToAFolderMetFirstDoesNotHideTheFolder) {
    git({}, {"init", "-q", "r"});
    put(QStringLiteral("r/libpng16/png.h"));
    put(QStringLiteral("r/libpng16/pngconf.h"));
    ASSERT_TRUE(QFile::link(QStringLiteral("libpng16"), at(QStringLiteral("r/libpng"))));
    git(QStringLiteral("r"), {"add", "libpng16/png.h"});

    QStringList expected = listed(QStringLiteral("r"));
    expected.removeAll(QStringLiteral("r/libpng")); // a link to a folder is no file to export
    expected.sort();
    EXPECT_EQ(walk(QStringLiteral("r"), true), expected);
    EXPECT_EQ(expected, QStringList({QStringLiteral("r/libpng16/png.h"), QStringLiteral("r/libpng16/pngconf.h")}));
}

TEST_F(GitWalk, ARepositoryThatCannotBeReadIsReportedInOneBoxAndLeftOut) {
    for (const char* repo : {"bad", "good"}) {
        git({}, {"init", "-q", QString::fromLatin1(repo)});
        put(QString::fromLatin1(repo) + QStringLiteral("/a.txt"));
        git(QString::fromLatin1(repo), {"add", "a.txt"});
    }
    git(QStringLiteral("good"), {"init", "-q", "inner"});
    put(QStringLiteral("good/inner/i.txt"));
    git(QStringLiteral("good/inner"), {"add", "i.txt"});
    // A cut index in the listed folder's repository and in a repository inside the other one.
    for (const char* index : {"bad/.git/index", "good/inner/.git/index"}) {
        QFile file(at(QString::fromLatin1(index)));
        ASSERT_TRUE(file.resize(30));
    }
    EXPECT_EQ(walkAll({QStringLiteral("bad"), QStringLiteral("good")}, true), QStringList({"good/a.txt"}));
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_EQ(boxes[0].text, at(QStringLiteral("bad")) +
                                 QStringLiteral(": cannot read the Git repository: index file smaller than expected"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("Quillory"));
    EXPECT_EQ(boxes[1].text, at(QStringLiteral("good/inner")) +
                                 QStringLiteral(": cannot read the Git repository: index file smaller than expected"));
}

TEST_F(GitWalk, AFolderInNoWorkTreeIsWalkedAsWithoutTheOption) {
    put(QStringLiteral("plain/a.txt"));
    put(QStringLiteral("plain/.writable"));
    put(QStringLiteral("plain/sub/b.txt"));
    EXPECT_EQ(walk(QStringLiteral("plain"), true), walk(QStringLiteral("plain"), false));
    EXPECT_EQ(walk(QStringLiteral("plain"), true), QStringList({"plain/a.txt", "plain/sub/b.txt"}));
    // Except a ".git" no Git reads as a repository: under the option it is never taken.
    put(QStringLiteral("plain/.git/config"));
    put(QStringLiteral("plain/sub/.git"));
    EXPECT_EQ(walk(QStringLiteral("plain"), true), QStringList({"plain/a.txt", "plain/sub/b.txt"}));
    EXPECT_TRUE(walk(QStringLiteral("plain"), false).contains(QStringLiteral("plain/.git/config")));
}

} // namespace
