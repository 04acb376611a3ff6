#include "core/exclude_patterns.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

struct Case {
    QStringList patterns;
    const char* path;
    bool isFolder;
    bool excluded;
};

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
        const ExcludePatterns patterns(c.patterns);
        EXPECT_EQ(patterns.excludes(QString::fromUtf8(c.path), c.isFolder), c.excluded)
            << c.patterns.join(u' ').toStdString() << " on " << c.path << (c.isFolder ? " (folder)" : "");
    }
}

TEST(ExcludePatterns, ReportUnreadablePatternsAndLeaveThemOut) {
    EXPECT_NE(ExcludePatterns::problem(QStringLiteral("[abc")), QString());
    EXPECT_NE(ExcludePatterns::problem(QStringLiteral("!x")), QString());
    EXPECT_NE(ExcludePatterns::problem(QStringLiteral("trailing\\")), QString());
    for (const char* fine : {"[abc]", "\\!x", "a/**/b", "", "   "})
        EXPECT_EQ(ExcludePatterns::problem(QString::fromUtf8(fine)), QString()) << fine;

    EXPECT_TRUE(ExcludePatterns({QString(), QStringLiteral(" ")}).isEmpty());
    const ExcludePatterns mixed({QStringLiteral("[abc"), QStringLiteral("!x"), QStringLiteral("\\!x")});
    EXPECT_FALSE(mixed.excludes(u"[abc", false));
    EXPECT_FALSE(mixed.excludes(u"x", false));
    EXPECT_TRUE(mixed.excludes(u"!x", false));
}

} // namespace
