/*
 * Builds real repositories with the git command and checks that GitView agrees with Git on which
 * files it lists, which folders it skips, which are other work trees and what top it reports. The
 * view may be opened at the top, below it or through a link. GitView::open returns an Opening that
 * holds either a view or a refusal reason, or neither when the folder is in no work tree.
 * ReadGitIndex is checked on each index version and object format and on damaged indexes. Further
 * cases cover repository extensions, names that are not UTF-8, repositories owned by another user
 * and bare repositories.
 */
#include "platform/file_names.h"
#include "platform/git_index.h"
#include "platform/git_view.h"
#include "test_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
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
    // The three variables are saved before they are overwritten so that TearDown can restore them;
    // qgetenv gives a null array for an unset variable, and TearDown then unsets it again instead
    // of setting it empty.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_home = m_dir.filePath(QStringLiteral("home"));
        QDir().mkpath(m_home);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "GIT_CONFIG_NOSYSTEM"}) {
            m_savedEnv.emplace_back(name, qgetenv(name));
        }
        qputenv("HOME", m_home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home + QStringLiteral("/.config")).toUtf8());
        // Turns off the system-wide Git configuration, so with HOME and XDG_CONFIG_HOME moved,
        // only settings the test writes apply.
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
        // The -c settings give commits an author and a branch name without any configuration file,
        // which the fresh HOME does not have.
        proc.setArguments(QStringList{"-c", "user.name=Tester", "-c", "user.email=tester@example.com", "-c",
                                      "init.defaultBranch=main"} +
                          args);
        proc.start();
        const bool finished = proc.waitForFinished(-1);
        // EXPECT and not ASSERT, so a failing command records its standard error and the test
        // still goes on with whatever output there was.
        EXPECT_TRUE(finished && proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0)
            << args.join(u' ').toStdString() << ": " << proc.readAllStandardError().toStdString();
        return proc.readAllStandardOutput();
    }

    void write(const QString& rel, const QByteArray& data = "x\n") { WriteTestFile(at(rel), data); }

    /// The repository every case looks at, with each kind of rule and exception.
    void makeRepository() {
        // Covers each source of ignore rules: the top .gitignore with a negation (!keep.log) and
        // two folder rules, .git/info/exclude, a core.excludesFile outside the repository, and
        // src/.gitignore. Tracked files, force-added ignored files and untracked files sit side by
        // side.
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
            // Both folders get a repository with one commit; only "lib" is then added to the outer
            // repository, which records it as a gitlink, while "nested" stays untracked.
            const QString folder = top + u'/' + QString::fromUtf8(inner);
            write(QStringLiteral("repo/%1/inner.txt").arg(QString::fromUtf8(inner)));
            git(folder, {"init", "-q"});
            git(folder, {"add", "inner.txt"});
            git(folder, {"commit", "-q", "-m", "inner"});
        }
        git(top, {"add", ".gitignore", "a.txt", ".github", "src/.gitignore", "src/main.cpp", "lib"});
        // -f tracks two files the rules ignore, so the view must list them anyway, and build/ then
        // holds a tracked file though it is ignored.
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
    // pending is used as a stack, so the walk goes depth-first; sorting the result keeps the
    // walk's order out of the comparison.
    QStringList found;
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        QDirIterator it(pending.takeLast(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            const QString path = info.filePath();
            // A link to a folder is neither entered nor dropped: it goes to listsFile like a file.
            if (info.isDir() && !info.isSymLink()) {
                if (!view.skipsFolder(path) && !view.isOtherWorkTree(path))
                    pending.append(path);
            } else if (view.listsFile(path)) {
                // Drops the folder and its separator, to match ls-files output, which is relative
                // to the folder it runs in.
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
        // An empty string stands for the top itself; ls-files run in a subfolder lists only what
        // lies below it, relative to it, just as walkedFiles returns it.
        const QString folder = *below ? top + u'/' + QString::fromUtf8(below) : top;
        // Git also names the other work trees (as folders); the walk enters neither.
        QStringList expected;
        // Tracked entries plus untracked ones that no standard rule ignores, separated by NUL so
        // that no name comes back quoted.
        const QByteArray out = git(folder, {"ls-files", "-z", "--cached", "--others", "--exclude-standard"});
        for (const QByteArray& entry : out.split('\0'))
            if (!entry.isEmpty() && !QFileInfo(folder + u'/' + QString::fromUtf8(entry)).isDir())
                expected.append(QString::fromUtf8(entry));
        expected.sort();
        // A non-empty expectation keeps an empty walk from passing by accident.
        ASSERT_FALSE(expected.isEmpty());

        const auto view = GitView::open(folder).view;
        ASSERT_NE(view, nullptr);
        // Opened from a subfolder, the view still reports the work tree's top.
        EXPECT_EQ(view->top(), top);
        EXPECT_EQ(walkedFiles(*view, folder), expected);
    }
}

TEST_F(GitViewTest, NamesOtherWorkTreesAndTheFoldersToSkip) {
    makeRepository();
    const auto view = GitView::open(at("repo")).view;
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* folder;
        bool skipped;
        bool otherWorkTree;
    };
    // .git and everything below it is skipped, as is the ignored node_modules/; both inner
    // repositories count as other work trees, whether the outer one tracks them or not.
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
    // Opened inside nested, which the outer repository does not track, the view belongs to the
    // inner repository and lists its file.
    const auto view = GitView::open(at("repo/nested")).view;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->top(), at("repo/nested"));
    EXPECT_TRUE(view->listsFile(at("repo/nested/inner.txt")));
}

TEST_F(GitViewTest, TheTopIsSpelledAsTheFolderReachedThroughALink) {
    makeRepository();
    ASSERT_TRUE(QFile::link(at("repo"), at("alias")));
    const auto view = GitView::open(at("alias/src")).view;
    ASSERT_NE(view, nullptr);
    // The top keeps the link's spelling, not the resolved folder's, and src/.gitignore still
    // applies through the link, so code.gen stays unlisted.
    EXPECT_EQ(view->top(), at("alias"));
    EXPECT_TRUE(view->listsFile(at("alias/src/main.cpp")));
    EXPECT_FALSE(view->listsFile(at("alias/src/code.gen")));
}

TEST_F(GitViewTest, AFolderInNoWorkTreeHasNoViewAndNoRefusal) {
    write("plain/file.txt");
    for (const char* folder : {"plain", "missing"}) {
        // An empty refusal with no view tells a folder outside any repository apart from a
        // repository that was refused.
        const GitView::Opening opening = GitView::open(at(QString::fromLatin1(folder)));
        EXPECT_EQ(opening.view, nullptr) << folder;
        EXPECT_EQ(opening.refusal, QString()) << folder;
    }
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty array, which ReadGitIndex refuses as smaller than
    // expected.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entryPaths(const std::vector<GitIndexEntry>& entries) {
    QStringList paths;
    for (const GitIndexEntry& entry : entries)
        paths << QString::fromUtf8(entry.path);
    // Sorted so that the comparison ignores the order in which the index stores its entries.
    paths.sort();
    return paths;
}

TEST_F(GitViewTest, ReadsTheIndexOfEachVersionAndObjectFormat) {
    struct Case {
        const char* format;
        const char* version;
        qsizetype hashSize;
    };
    // hashSize is the object-id length in bytes: 20 for SHA-1 and 32 for SHA-256.
    for (const Case& c : {Case{"sha1", "2", 20}, Case{"sha1", "3", 20}, Case{"sha1", "4", 20}, Case{"sha256", "2", 32},
                          Case{"sha256", "3", 32}, Case{"sha256", "4", 32}}) {
        SCOPED_TRACE(std::string(c.format) + " version " + c.version);
        const QString top =
            at(QStringLiteral("%1-%2").arg(QString::fromLatin1(c.format), QString::fromLatin1(c.version)));
        QDir().mkpath(top);
        git(top, {"init", "-q", QStringLiteral("--object-format=") + QString::fromLatin1(c.format)});
        // Names sharing long beginnings, for version 4's shortened paths, and a gitlink.
        for (const char* rel : {"a.txt", "src/main.cpp", "src/main.h", "src/sub/deep/x.c", "zeta"})
            write(QFileInfo(top).fileName() + u'/' + QString::fromLatin1(rel));
        git(top, {"add", "."});
        git(top, {"update-index", "--add", "--cacheinfo",
                  QStringLiteral("160000,%1,lib").arg(QString(u'1').repeated(int(c.hashSize) * 2))});
        write(QFileInfo(top).fileName() + QStringLiteral("/later.txt"));
        if (QByteArray(c.version) == "3")
            git(top, {"add", "-N", "later.txt"}); // intent to add: an entry with extended flags
        // The version is set after every entry is in place, so Git rewrites the whole index in
        // that version.
        git(top, {"update-index", QStringLiteral("--index-version"), QString::fromLatin1(c.version)});

        std::vector<GitIndexEntry> entries;
        // An empty string means success; the paths must then match ls-files --cached exactly.
        EXPECT_EQ(ReadGitIndex(readAll(top + QStringLiteral("/.git/index")), c.hashSize, entries), QString());
        QStringList expected =
            QString::fromUtf8(git(top, {"ls-files", "-z", "--cached"})).split(u'\0', Qt::SkipEmptyParts);
        expected.sort();
        EXPECT_EQ(entryPaths(entries), expected);
        const auto lib =
            std::find_if(entries.begin(), entries.end(), [](const GitIndexEntry& e) { return e.path == "lib"; });
        ASSERT_NE(lib, entries.end());
        // 0160000 is octal, the mode that the update-index call gave lib.
        EXPECT_EQ(lib->mode, 0160000U);
    }
}

TEST_F(GitViewTest, ADamagedIndexIsRefusedWithGitsReason) {
    const QString top = at("repo");
    QDir().mkpath(top);
    git(top, {"init", "-q"});
    write("repo/a.txt");
    write("repo/b.txt");
    git(top, {"add", "."});
    const QByteArray good = readAll(top + QStringLiteral("/.git/index"));
    // Changes the bytes, then writes a checksum that fits them, so only the change is at fault.
    const auto resealed = [](QByteArray bytes) -> QByteArray {
        // The last 20 bytes of this SHA-1 repository's index are the SHA-1 of everything before
        // them.
        bytes.chop(20);
        return bytes + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    };
    QByteArray otherVersion = good;
    // The header is a 4-byte signature, a 4-byte big-endian version and a 4-byte entry count, so
    // byte 7 is the version's low byte and becomes 7.
    otherVersion[7] = 7;
    QByteArray moreEntries = good;
    // Byte 11 is the entry count's low byte: it becomes 3 where the index holds two entries, so
    // the third entry lies past the end.
    moreEntries[11] = 3;
    QByteArray changed = good;
    // Byte 60 lies past the 12-byte header, inside the first entry, and is not resealed, so the
    // checksum fails.
    changed[60] = char(changed[60] ^ 1);
    struct Case {
        const char* what;
        QByteArray bytes;
        QString reason;
    };
    // A file cut to 30 bytes, or an empty one, is refused as too small, while one cut by only 5
    // bytes fails on its checksum.
    const std::vector<Case> cases = {
        {"cut to 30 bytes", good.left(30), QStringLiteral("index file smaller than expected")},
        {"empty", QByteArray(), QStringLiteral("index file smaller than expected")},
        {"another signature", "X" + good.mid(1), QStringLiteral("index file corrupt (bad signature 0x58495243)")},
        {"version 7", resealed(otherVersion), QStringLiteral("index file corrupt (bad index version 7)")},
        {"a byte changed", changed,
         QStringLiteral("index file corrupt (bad checksum: the file was cut short or changed)")},
        {"more entries than it holds", resealed(moreEntries),
         QStringLiteral("index file corrupt (entry 3 of 3 lies past the end)")},
        {"cut short", good.left(good.size() - 5),
         QStringLiteral("index file corrupt (bad checksum: the file was cut short or changed)")},
    };
    for (const Case& c : cases) {
        std::vector<GitIndexEntry> entries;
        EXPECT_EQ(ReadGitIndex(c.bytes, 20, entries), c.reason) << c.what;
    }
    // A checksum of zeros is one the writer skipped: read all the same.
    std::vector<GitIndexEntry> entries;
    EXPECT_EQ(ReadGitIndex(QByteArray(good.left(good.size() - 20) + QByteArray(20, '\0')), 20, entries), QString());
    EXPECT_EQ(entryPaths(entries), QStringList({"a.txt", "b.txt"}));

    // In a repository the reason is the refusal, and nothing is shown.
    QFile index(top + QStringLiteral("/.git/index"));
    // Cutting the real index to 30 bytes makes open give the same reason that ReadGitIndex gave
    // above.
    ASSERT_TRUE(index.resize(30));
    const GitView::Opening opening = GitView::open(top);
    EXPECT_EQ(opening.view, nullptr);
    EXPECT_EQ(opening.refusal, QStringLiteral("index file smaller than expected"));
}

TEST_F(GitViewTest, OpensRepositoriesWithTheExtensionsGitKnows) {
    struct Case {
        const char* what;
        QStringList init;
        std::vector<QStringList> config;
    };
    const std::vector<Case> cases = {
        {"sha256", {"init", "-q", "--object-format=sha256"}, {}},
        {"worktreeConfig",
         {"init", "-q"},
         {{"core.repositoryformatversion", "1"}, {"extensions.worktreeConfig", "true"}}},
        {"partial clone",
         {"init", "-q"},
         {{"core.repositoryformatversion", "1"}, {"extensions.partialClone", "origin"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own repository folder: repo1, repo2 and so on.
        const QString name = QStringLiteral("repo%1").arg(++n);
        const QString top = at(name);
        QDir().mkpath(top);
        git(top, c.init);
        // Extensions take effect only with core.repositoryformatversion 1, which is why that
        // setting comes first in two cases.
        for (const QStringList& setting : c.config)
            git(top, QStringList{"config"} + setting);
        write(name + QStringLiteral("/.gitignore"), "*.log\n");
        write(name + QStringLiteral("/a.txt"));
        write(name + QStringLiteral("/b.log"));
        // b.log and forced.log both match *.log; only forced.log is added, with -f, so it must be
        // listed and b.log not.
        write(name + QStringLiteral("/forced.log"));
        git(top, {"add", "a.txt"});
        git(top, {"add", "-f", "forced.log"});
        const GitView::Opening opening = GitView::open(top);
        ASSERT_NE(opening.view, nullptr) << opening.refusal.toStdString();
        EXPECT_TRUE(opening.view->listsFile(top + QStringLiteral("/a.txt")));
        EXPECT_TRUE(opening.view->listsFile(top + QStringLiteral("/forced.log")));
        EXPECT_FALSE(opening.view->listsFile(top + QStringLiteral("/b.log")));
    }
    // An extension Git does not know either: refused, with libgit2's reason.
    const QString odd = at("odd");
    QDir().mkpath(odd);
    git(odd, {"init", "-q"});
    git(odd, {"config", "core.repositoryformatversion", "1"});
    git(odd, {"config", "extensions.somethingNew", "true"});
    const GitView::Opening refused = GitView::open(odd);
    EXPECT_EQ(refused.view, nullptr);
    // Matched regardless of case, because Git configuration keys are case-insensitive.
    EXPECT_TRUE(refused.refusal.contains(QStringLiteral("somethingnew"), Qt::CaseInsensitive))
        << refused.refusal.toStdString();
}

TEST_F(GitViewTest, APathThatIsNotUtf8IsCarriedByteForByte) {
    // The folder name holds the byte 0xE9, which is not valid UTF-8; DecodeFileName turns it into
    // topName, the string GitView is given.
    const QByteArray top = QFile::encodeName(m_dir.path()) + "/caf\xe9repo";
    ASSERT_EQ(::mkdir(top.constData(), 0755), 0);
    const QString topName = DecodeFileName(top);
    QProcess proc;
    proc.setProgram(QStringLiteral("/bin/sh"));
    // The shell reads the bytes from printf, as QProcess would spell the name otherwise.
    proc.setArguments({"-c",
                       "cd \"$(printf '%s/caf\\351repo' \"$1\")\" && git init -q && printf '*.log\\n' > .gitignore && "
                       "echo x > \"$(printf 'na\\357ve.txt')\" && echo x > \"$(printf '\\351.log')\" && "
                       "git add \"$(printf 'na\\357ve.txt')\" && echo y > fresh.txt",
                       "sh", m_dir.path()});
    proc.start();
    ASSERT_TRUE(proc.waitForFinished(-1));
    ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();

    const GitView::Opening opening = GitView::open(topName);
    ASSERT_NE(opening.view, nullptr) << opening.refusal.toStdString();
    EXPECT_EQ(opening.view->top(), topName);
    // The tracked, untracked and ignored names are each looked up through their decoded form.
    EXPECT_TRUE(opening.view->listsFile(topName + u'/' + DecodeFileName("na\xefve.txt")));
    EXPECT_TRUE(opening.view->listsFile(topName + QStringLiteral("/fresh.txt")));
    EXPECT_FALSE(opening.view->listsFile(topName + u'/' + DecodeFileName("\xe9.log")));
    EXPECT_TRUE(opening.view->skipsFolder(topName + QStringLiteral("/.git")));
    // QTemporaryDir cannot spell the name to remove it.
    QProcess remove;
    // The glob matches the folder by its first bytes, so its full name need not be spelled out.
    remove.start(QStringLiteral("/bin/sh"), {"-c", "rm -rf \"$1\"/caf*", "sh", m_dir.path()});
    EXPECT_TRUE(remove.waitForFinished(-1));
}

TEST_F(GitViewTest, ARepositoryOfAnotherUserIsReadOnlyWhereGitReadsIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a repository to another user";
    makeRepository();
    const QString top = at("repo");
    QProcess chown;
    chown.start(QStringLiteral("chown"), {"-R", "nobody", top});
    ASSERT_TRUE(chown.waitForFinished(-1) && chown.exitCode() == 0);
    // The expected refusal names the top twice: once as the folder and once inside the suggested
    // command.
    const QString refusal = QStringLiteral("detected dubious ownership in repository at '%1' (another user owns it; "
                                           "\"git config --global --add safe.directory %1\" takes it as safe)")
                                .arg(top);
    struct Case {
        const char* what;
        QByteArray gitconfig; // the user's ~/.gitconfig
        bool read;
    };
    // Only "*" or the exact path makes the repository readable: a path through ~ does not match, a
    // trailing "/" does not match, and an empty value clears the entries before it. Each row is
    // first checked against git itself.
    const std::vector<Case> cases = {
        {"no safe.directory", "", false},
        {"safe.directory *", "[safe]\n\tdirectory = *\n", true},
        {"safe.directory naming it", "[safe]\n\tdirectory = " + top.toUtf8() + "\n", true},
        {"safe.directory naming it through ~", "[safe]\n\tdirectory = ~/../repo\n", false},
        {"safe.directory naming it with a trailing /", "[safe]\n\tdirectory = " + top.toUtf8() + "/\n", false},
        {"an empty value clears what came before", "[safe]\n\tdirectory = *\n\tdirectory =\n", false},
        {"another folder", "[safe]\n\tdirectory = /elsewhere\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // HOME points at m_home, so this file is the user's configuration both for git and for
        // GitView.
        write("home/.gitconfig", c.gitconfig);
        // As git itself reads it.
        QProcess proc;
        proc.setWorkingDirectory(top);
        proc.start(QStringLiteral("git"), {"ls-files"});
        ASSERT_TRUE(proc.waitForFinished(-1));
        EXPECT_EQ(proc.exitCode() == 0, c.read);
        // Opened from src, below the top, the refusal still names the top, so ownership is judged
        // for the whole repository.
        const GitView::Opening opening = GitView::open(top + QStringLiteral("/src"));
        EXPECT_EQ(opening.view != nullptr, c.read);
        EXPECT_EQ(opening.refusal, c.read ? QString() : refusal);
    }
}

TEST_F(GitViewTest, ABareRepositoryOrAFolderInsideGitFilesIsNoWorkTree) {
    makeRepository();
    // A bare repository has no work tree, and neither does a folder inside a .git directory, so
    // each gets the same refusal and no view.
    git(m_dir.path(), {"init", "-q", "--bare", "bare.git"});
    for (const char* folder : {"bare.git", "bare.git/refs", "repo/.git", "repo/.git/info"}) {
        const GitView::Opening opening = GitView::open(at(QString::fromLatin1(folder)));
        EXPECT_EQ(opening.view, nullptr) << folder;
        EXPECT_EQ(opening.refusal, QStringLiteral("this operation must be run in a work tree")) << folder;
    }
}

TEST_F(GitViewTest, ALinkToAFolderIsNotFollowedAndAnIgnoredRepositoryIsNoOtherWorkTree) {
    makeRepository();
    ASSERT_TRUE(QFile::link(at("repo/src"), at("repo/linked")));
    // A .git folder inside the ignored node_modules/pkg does not make that folder another work
    // tree, while the real repository in nested stays one.
    write("repo/node_modules/pkg/.git/HEAD", "ref: refs/heads/main\n");
    const auto view = GitView::open(at("repo")).view;
    ASSERT_NE(view, nullptr);
    // The link to src is skipped as a folder, though the folder it leads to is walked normally.
    EXPECT_TRUE(view->skipsFolder(at("repo/linked")));
    EXPECT_FALSE(view->isOtherWorkTree(at("repo/node_modules/pkg")));
    EXPECT_TRUE(view->isOtherWorkTree(at("repo/nested")));
}

} // namespace
