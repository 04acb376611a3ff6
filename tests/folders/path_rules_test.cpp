#include "folders/folder_walker.h"
#include "platform/file_names.h"
#include "platform/posix_file_system.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

struct CleanCase {
    PathStyle style;
    QString path;
    QString cleaned;
};

TEST(CleanPath, MakesDoubledSeparatorsSingleInOnePass) {
    const std::vector<CleanCase> cases = {
        {PathStyle::Windows, QStringLiteral("C:\\\\Data\\\\x.txt"), QStringLiteral("C:\\Data\\x.txt")},
        {PathStyle::Windows, QStringLiteral("C:\\Data\\x.txt"), QStringLiteral("C:\\Data\\x.txt")},
        // Three in a row become two: one pass only.
        {PathStyle::Windows, QStringLiteral("C:\\a\\\\\\b"), QStringLiteral("C:\\a\\\\b")},
        // A network path keeps exactly two leading backslashes, whatever run it starts with.
        {PathStyle::Windows, QStringLiteral("\\\\server\\share\\\\x"), QStringLiteral("\\\\server\\share\\x")},
        {PathStyle::Windows, QStringLiteral("\\\\\\\\server\\x"), QStringLiteral("\\\\server\\x")},
        {PathStyle::Windows, QStringLiteral("\\x"), QStringLiteral("\\\\x")},
        {PathStyle::Windows, QStringLiteral("\\\\\\"), QStringLiteral("\\\\")},
        {PathStyle::Windows, QString(), QString()},
        // POSIX: a leading run becomes one separator, every other pair one separator.
        {PathStyle::Posix, QStringLiteral("//data//x.txt"), QStringLiteral("/data/x.txt")},
        {PathStyle::Posix, QStringLiteral("/home/ann//"), QStringLiteral("/home/ann/")},
        {PathStyle::Posix, QStringLiteral("/a///b"), QStringLiteral("/a//b")},
        {PathStyle::Posix, QStringLiteral("//"), QStringLiteral("/")},
        {PathStyle::Posix, QStringLiteral("rel//x"), QStringLiteral("rel/x")},
        // The other style's separator is an ordinary character.
        {PathStyle::Posix, QStringLiteral("/a\\\\b"), QStringLiteral("/a\\\\b")},
    };
    for (const CleanCase& c : cases)
        EXPECT_EQ(CleanPath(c.path, c.style), c.cleaned) << qPrintable(c.path);
}

TEST(GetExtension, TakesTheTextAfterTheLastDotOfTheWholePath) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("C:\\Data\\a.txt"), QStringLiteral("txt")},
        {QStringLiteral("C:\\Data\\README"), QStringLiteral("C:\\Data\\README")},
        {QStringLiteral("C:\\my.dir\\README"), QStringLiteral("dir\\README")},
        {QStringLiteral("/my.dir/README"), QStringLiteral("dir/README")},
        {QStringLiteral("/data/a.txt.bak"), QStringLiteral("bak")},
        {QStringLiteral("/data/a."), QString()},
        // A dot as the first character does not count.
        {QStringLiteral(".profile"), QStringLiteral(".profile")},
        {QStringLiteral("a.b"), QStringLiteral("b")},
        {QString(), QString()},
    };
    for (const auto& [path, extension] : cases)
        EXPECT_EQ(GetExtension(path), extension) << qPrintable(path);
}

TEST(HasBadNameChars, RefusesWhatWindows1252CannotHoldButOnlyControlCharactersInPosixNames) {
    struct Case {
        QString name;
        bool badWindows;
        bool badPosix;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Reports 2021"), false, false},
        {QString(), false, false},
        {QStringLiteral("Caf\u00e9 \u00ff"), false, false},  // Latin-1 letters keep their codes above 159
        {QStringLiteral("Old\u2013Stuff"), true, false},     // en dash, 150 in windows-1252
        {QStringLiteral("\u201cquoted\u201d"), true, false}, // curly quotes, 147 and 148
        {QStringLiteral("John\u2019s notes"), true, false},
        {QStringLiteral("Price \u20ac"), true, false},            // euro sign, 128
        {QStringLiteral("what?"), true, false},                   // 63
        {QStringLiteral("\u65e5\u672c"), true, false},            // not in the code page: "?"
        {QStringLiteral("\u0414\u043e\u043a"), true, false},      // Cyrillic
        {QStringLiteral("\U0001F389 emoji"), true, false},        // outside the basic plane
        {DecodeFileName(QByteArray("bad\xff\xfe")), true, false}, // bytes that are not UTF-8
        {QStringLiteral("tab\there"), true, true},                // below 32
        {QStringLiteral("line\nbreak"), true, true},
        {QStringLiteral("del\u007f"), true, true},       // 127
        {QStringLiteral("c1\u0085control"), true, true}, // C1 control, 133
        {QStringLiteral("nbsp\u00a0"), false, false},    // 160, the first code after the C1 range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasBadNameChars(c.name, PathStyle::Windows), c.badWindows) << qPrintable(c.name);
        EXPECT_EQ(HasBadNameChars(c.name, PathStyle::Posix), c.badPosix) << qPrintable(c.name);
    }
}

TEST(Wildcards, IgnoreCaseAndTakeStarAndQuestionMark) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"README", "*.*", true},       {".profile", "*.*", true},
        {"a.txt", "*.TXT", true},      {"B.Txt", "*.txt", true},
        {"a.txt.bak", "*.txt", false}, {"a.txt", "?.txt", true},
        {"ab.txt", "?.txt", false},    {"notes.md", "n*s.md", true},
        {"*x.txt", "*.txt", true}, // a "*" in the name is a plain character
        {"a*b.txt", "a*b.txt", true},  {"notes.md", "n*x.md", false},
        {"report", "rep*", true},      {"", "*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatches(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.matches)
            << c.name << " ~ " << c.pattern;
}

TEST(ListingOrder, SortsByUpperCasedNamesThenByTheNames) {
    QStringList names = {QStringLiteral("_x"), QStringLiteral("b"), QStringLiteral("a"),
                         QStringLiteral("Z"),  QStringLiteral("A"), QStringLiteral("\u00e9t\u00e9"),
                         QStringLiteral("E")};
    SortInListingOrder(names);
    // "_" (5F) sorts after "Z" (5A) once upper-cased; "É" (C9) after every ASCII letter.
    EXPECT_EQ(names, QStringList({QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("E"),
                                  QStringLiteral("Z"), QStringLiteral("_x"), QStringLiteral("\u00e9t\u00e9")}));
}

} // namespace
