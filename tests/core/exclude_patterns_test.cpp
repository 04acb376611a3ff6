/*
 * Checks ExcludePatterns, which is built from a list of gitignore-style patterns and answers
 * whether a relative path, known to be a file or a folder, is excluded. The first test runs a
 * fixed table of patterns, paths and expected answers. The second writes each pattern alone into
 * the .gitignore of a temporary git repository and takes `git check-ignore` as the expected
 * answer. The third checks that `problem` reports unreadable patterns, and that a list built with
 * such patterns drops them but still applies the readable ones.
 */
#include "core/exclude_patterns.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace quillory;

namespace {

// One table row: the pattern list to build from, a path relative to the walk's root, whether that
// path is a folder, and the expected answer of `excludes`.
struct Case {
    QStringList patterns;
    const char* path;
    bool isFolder;
    bool excluded;
};

// Named booleans, so that each row reads File or Folder instead of a bare false or true.
constexpr bool File = false;
constexpr bool Folder = true;

TEST(ExcludePatterns, MatchPathsAsGitignoreDoes) {
    const QStringList nodeModules{QStringLiteral("node_modules")};
    const QStringList log{QStringLiteral("*.log")};
    const QStringList buildFolder{QStringLiteral("build/")};
    const QStringList rootBuild{QStringLiteral("/build")};
    const QStringList srcC{QStringLiteral("src/*.c")};
    const QStringList anyTest{QStringLiteral("**/test")};
    const QStringList aToB{QStringLiteral("a/**/b")};
    const QStringList allOfA{QStringLiteral("a/**")};
    const QStringList oneChar{QStringLiteral("?.txt")};
    const QStringList aOrB{QStringLiteral("[ab].c")};
    const QStringList notA{QStringLiteral("[!a].c")};
    const QStringList lower{QStringLiteral("[a-z]*")};
    const QStringList star{QStringLiteral("\\*")};
    // The whitespace-only entry adds no rule; the rows that use this list show that the other
    // three patterns still apply side by side.
    const QStringList several{QStringLiteral("*.tmp"), QStringLiteral("  "), QStringLiteral("cache/"),
                              QStringLiteral("/docs/*.pdf")};
    const Case cases[] = {
        {nodeModules, "node_modules", Folder, true},
        {nodeModules, "a/node_modules", Folder, true},
        {nodeModules, "a/b/node_modules", File, true},
        {nodeModules, "node_modules2", Folder, false},
        {nodeModules, "node_modules/x.js", File, false}, // the folder itself is pruned by the walk
        {log, "x.log", File, true},
        {log, "deep/down/x.log", File, true},
        {log, "x.log.gz", File, false},
        {log, ".log", File, true},
        {buildFolder, "build", Folder, true},
        {buildFolder, "a/build", Folder, true},
        {buildFolder, "build", File, false},
        {rootBuild, "build", Folder, true},
        {rootBuild, "build", File, true},
        {rootBuild, "x/build", Folder, false},
        {srcC, "src/a.c", File, true},
        {srcC, "src/a/b.c", File, false},
        {srcC, "x/src/a.c", File, false},
        {anyTest, "test", Folder, true},
        {anyTest, "a/b/test", Folder, true},
        {anyTest, "a/test2", Folder, false},
        {aToB, "a/b", File, true},
        {aToB, "a/x/b", File, true},
        {aToB, "a/x/y/b", File, true},
        {aToB, "a/xb", File, false},
        {aToB, "z/a/b", File, false},
        {allOfA, "a/x", File, true},
        {allOfA, "a/x/y", Folder, true},
        {allOfA, "a", Folder, false},
        {oneChar, "a.txt", File, true},
        {oneChar, "ab.txt", File, false},
        {oneChar, ".txt", File, false},
        {aOrB, "b.c", File, true},
        {aOrB, "c.c", File, false},
        {notA, "b.c", File, true},
        {notA, "a.c", File, false},
        {lower, "readme", File, true},
        {lower, "Readme", File, false}, // case counts
        {star, "*", File, true},
        {star, "x", File, false},
        {several, "sub/a.tmp", File, true},
        {several, "sub/cache", Folder, true},
        {several, "docs/a.pdf", File, true},
        {several, "docs/old/a.pdf", File, false},
        {several, "sub/a.txt", File, false},
    };
    for (const Case& c : cases) {
        // Each row builds its own ExcludePatterns, so the patterns of one row never affect
        // another.
        const ExcludePatterns patterns(c.patterns);
        EXPECT_EQ(patterns.excludes(QString::fromUtf8(c.path), c.isFolder), c.excluded)
            << c.patterns.join(u' ').toStdString() << " on " << c.path << (c.isFolder ? " (folder)" : "");
    }
}

TEST(ExcludePatterns, MatchWhatGitCheckIgnoreMatches) {
    // Each pattern alone in a .gitignore of a real repository, asked of git check-ignore.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // HOME points at the temporary folder and GIT_CONFIG_NOSYSTEM is set, so neither the user's
    // nor the system's git configuration adds ignore rules of its own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    // Runs git inside the repository with that environment and returns its exit code; a run that
    // takes longer than 30 seconds is recorded as a failure, but its exit code is still returned.
    const auto git = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral("git"), args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return p.exitCode();
    };
    // Without a repository, check-ignore would fail and every case would read as not ignored.
    ASSERT_EQ(git({"init", "-q"}), 0);
    struct GitCase {
        const char* pattern;
        const char* path;
        bool isFolder;
    };
    // No expected answer is written here: git decides. The rows cover comment lines, an escaped
    // hash, leading and trailing blanks and tabs, and multibyte UTF-8 characters against ?, * and
    // bracket classes.
    const GitCase cases[] = {
        {"#x", "#x", File},
        {"\\#x", "#x", File},
        {" #x", " #x", File},
        {"[!a-z].txt", "\u00e9.txt", File}, // é is two bytes: one class is not enough
        {"[!a-z].txt", "b.txt", File},
        {"[!a-z].txt", "_.txt", File},
        {"[!a-z]?.txt", "\u00e9.txt", File},
        {"?.txt", "\u00e9.txt", File},
        {"??.txt", "\u00e9.txt", File},
        {"[\u00e9].txt", "\u00e9.txt", File},
        {"[\u00e9][\u00e9].txt", "\u00e9.txt", File},
        {"*.txt", "\u00e9.txt", File},
        {"\u00e9*", "\u00e9t\u00e9", File},
        {"caf?", "caf\u00e9", File},
        {"caf??", "caf\u00e9", File},
        {"x ", "x", File},
        {"x\\ ", "x ", File},
        {"x\t", "x\t", File},
        {"x\t", "x", File},
        {"d\u00e9j\u00e0/", "d\u00e9j\u00e0", Folder},
        {"**/[!x]", "\u00e9", File},
    };
    for (const GitCase& c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        const QString path = QString::fromUtf8(c.path);
        // The file is rewritten for each case, so only the current pattern is in force.
        QFile ignore(dir.filePath(QStringLiteral(".gitignore")));
        ASSERT_TRUE(ignore.open(QIODevice::WriteOnly));
        ignore.write(pattern.toUtf8() + '\n');
        ignore.close();
        // With -q the exit code alone answers, 0 meaning ignored, and --no-index lets git judge a
        // path that does not exist. A folder is passed with a trailing slash, since that is how
        // git learns that a path which is not on disk is a directory.
        const bool byGit = git({"check-ignore", "-q", "--no-index", c.isFolder ? path + u'/' : path}) == 0;
        EXPECT_EQ(ExcludePatterns({pattern}).excludes(path, c.isFolder), byGit)
            << "[" << c.pattern << "] on [" << c.path << "]";
    }
}

TEST(ExcludePatterns, ReportUnreadablePatternsAndLeaveThemOut) {
    // An unclosed bracket, a leading "!" and a trailing backslash each give a non-empty problem
    // text.
    EXPECT_NE(ExcludePatterns::problem(QStringLiteral("[abc")), QString());
    EXPECT_NE(ExcludePatterns::problem(QStringLiteral("!x")), QString());
    EXPECT_NE(ExcludePatterns::problem(QStringLiteral("trailing\\")), QString());
    for (const char* fine : {"[abc]", "\\!x", "a/**/b", "", "   ", "# a comment"})
        EXPECT_EQ(ExcludePatterns::problem(QString::fromUtf8(fine)), QString()) << fine;

    // Blank, whitespace-only and comment entries add no rule, so the list counts as empty.
    EXPECT_TRUE(ExcludePatterns({QString(), QStringLiteral(" "), QStringLiteral("#x")}).isEmpty());
    // The two unreadable patterns are left out rather than read some other way: "[abc" does not
    // match the literal name "[abc", and "!x" neither matches nor un-excludes "x". The escaped
    // "\!x" still matches the literal name "!x".
    const ExcludePatterns mixed({QStringLiteral("[abc"), QStringLiteral("!x"), QStringLiteral("\\!x")});
    EXPECT_FALSE(mixed.excludes(u"[abc", false));
    EXPECT_FALSE(mixed.excludes(u"x", false));
    EXPECT_TRUE(mixed.excludes(u"!x", false));
}

} // namespace
