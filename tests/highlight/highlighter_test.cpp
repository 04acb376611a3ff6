#include "highlight/highlighter.h"
#include "highlight_kind_name.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>

using namespace quillory;

namespace {

// A line's spans as a person would read them: "[keyword return][plain  ]...". Fails the test when
// the spans do not cover the line from its first byte to its last.
std::string Render(const QByteArray& line, const HighlightSpans& spans) {
    std::string text;
    qsizetype next = 0;
    for (const HighlightSpan& span : spans) {
        EXPECT_EQ(span.start, next) << line.constData();
        EXPECT_GT(span.length, 0) << line.constData();
        text += '[' + std::string(KindName(span.kind)) + ' ' + line.mid(span.start, span.length).toStdString() + ']';
        next = span.start + span.length;
    }
    EXPECT_EQ(next, line.size()) << line.constData();
    return text;
}

std::vector<std::string> HighlightFile(Highlighter& highlighter, const char* fileName, const QList<QByteArray>& lines) {
    highlighter.startFile(highlighter.language(QString::fromUtf8(fileName), lines.value(0)));
    std::vector<std::string> rendered;
    for (const QByteArray& line : lines)
        rendered.push_back(Render(line, highlighter.spans(line)));
    return rendered;
}

TEST(HighlighterSpans, CSnippet) {
    Highlighter highlighter;
    const std::vector<std::string> rendered = HighlightFile(highlighter, "hello.c",
                                                            {
                                                                "#include <stdio.h>",
                                                                "int main(void) { /* a comment",
                                                                "   on two lines */ return 42; // done",
                                                                "const char* s = \"hi\";",
                                                                "",
                                                                "#define LIMIT 0x1F",
                                                            });
    const std::vector<std::string> expected = {
        "[preproc #include][plain  ][string <stdio.h>]",
        "[type int][plain  ][other main][plain (][type void][plain ) { ][comment /* a comment]",
        "[comment    on two lines */][plain  ][keyword return][plain  ][number 42][plain ; ][comment // done]",
        "[keyword const][plain  ][type char][plain * s = ][string \"hi\"][plain ;]",
        "",
        "[preproc #define][plain  LIMIT ][number 0x1F]",
    };
    EXPECT_EQ(rendered, expected);
}

// A new file starts outside whatever the last one left open.
TEST(HighlighterSpans, StartFileClosesAnOpenComment) {
    Highlighter highlighter;
    HighlightFile(highlighter, "a.c", {"/* never closed"});
    EXPECT_EQ(HighlightFile(highlighter, "b.c", {"return 1;"}),
              std::vector<std::string>{"[keyword return][plain  ][number 1][plain ;]"});
}

TEST(HighlighterSpans, LineBreakLeftPlain) {
    Highlighter highlighter;
    EXPECT_EQ(HighlightFile(highlighter, "a.c", {"return 1;\r"}),
              std::vector<std::string>{"[keyword return][plain  ][number 1][plain ;\r]"});
}

TEST(HighlighterSpans, PlainFileIsOneSpan) {
    Highlighter highlighter;
    EXPECT_EQ(HighlightFile(highlighter, "notes.txt", {"return 1; /* not code */", ""}),
              (std::vector<std::string>{"[plain return 1; /* not code */]", ""}));
}

// A line past the limit comes back plain, and the line after it starts from the top: whatever was
// open before it or opened in it may have closed there, and does not swallow the rest of the file.
TEST(HighlighterSpans, LongLineIsPlainAndStateRestarts) {
    Highlighter highlighter;
    QByteArray longLine = "int table[] = {";
    while (longLine.size() <= Highlighter::MaxLineBytes)
        longLine += "1, 2, 3, /* x */ ";
    const std::vector<std::string> rendered =
        HighlightFile(highlighter, "table.c", {"/* generated:", longLine, "return 0;"});
    EXPECT_EQ(rendered[1], "[plain " + longLine.toStdString() + ']');
    EXPECT_EQ(rendered[2], "[keyword return][plain  ][number 0][plain ;]");
}

// A file's highlighting has a limit of its own: sixty comment lines of 1,000 bytes (the longest
// highlighted) come out coloured and the sixty-first plain, as does all that follows it; a file of
// short lines keeps its colours for some 450 KB. The next file is highlighted again.
TEST(HighlighterSpans, AFileLongerThanItsLimitEndsPlain) {
    struct Case {
        const char* what;
        QByteArray line;
        int lines; // the last of them plain
        int colouredAtLeast;
    };
    const std::vector<Case> cases = {
        {"lines of 1,000 bytes", "// " + QByteArray(Highlighter::MaxLineBytes - 3, 'c'), 61, 60},
        {"lines of 70 bytes, coloured past 400 KB, plain by 520 KB", "// " + QByteArray(67, 'c'), 7400,
         400 * 1024 / 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Highlighter highlighter;
        highlighter.startFile(QStringLiteral("c"));
        const std::string coloured = "[comment " + c.line.toStdString() + ']';
        const std::string plain = "[plain " + c.line.toStdString() + ']';
        int lastColoured = 0;
        for (int n = 1; n <= c.lines; ++n) {
            const std::string shown = Render(c.line, highlighter.spans(c.line));
            if (shown == coloured) {
                ASSERT_EQ(lastColoured, n - 1) << "line " << n << " is coloured after a plain one";
                lastColoured = n;
            } else {
                ASSERT_EQ(shown, plain) << "line " << n;
            }
        }
        EXPECT_GE(lastColoured, c.colouredAtLeast);
        EXPECT_LT(lastColoured, c.lines);
        EXPECT_EQ(Render("return 0;", highlighter.spans("return 0;")), "[plain return 0;]");
        EXPECT_FALSE(highlighter.active());
        EXPECT_EQ(HighlightFile(highlighter, "next.c", {"return 0;"}),
                  std::vector<std::string>{"[keyword return][plain  ][number 0][plain ;]"});
    }
}

// Contents are bytes: invalid UTF-8 and NUL bytes are highlighted like any other and covered.
TEST(HighlighterSpans, AnyBytes) {
    Highlighter highlighter;
    static const char bytes[] = "char* s = \"\xff\xfe\xc3(\"; /* \xe2\x82 \0 */ int n = 1;";
    const QByteArray line(bytes, sizeof(bytes) - 1);
    const std::vector<std::string> rendered = HighlightFile(highlighter, "bad.c", {line, QByteArray("\0\0\0", 3)});
    EXPECT_EQ(rendered[0], "[type char][plain * s = ][string \"\xff\xfe\xc3(\"][plain ; ][comment /* \xe2\x82 " +
                               std::string(1, '\0') + " */][plain  ][type int][plain  n = ][number 1][plain ;]");
    EXPECT_EQ(rendered[1], "[plain " + std::string(3, '\0') + ']');
}

} // namespace
