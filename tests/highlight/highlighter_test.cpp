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

// Lines at the limit are highlighted; once a file has used its budget the rest of it is plain, and
// the next file is highlighted again.
TEST(HighlighterSpans, FileBudgetLeavesTheRestPlain) {
    Highlighter highlighter;
    const QByteArray comment = "// " + QByteArray(Highlighter::MaxLineBytes - 3, 'c');
    const qint64 lineCost = comment.size() + comment.size() * comment.size() / 64;
    highlighter.startFile(QStringLiteral("c"));
    for (qint64 used = lineCost; used <= Highlighter::FileWorkBudget; used += lineCost)
        ASSERT_EQ(Render(comment, highlighter.spans(comment)), "[comment " + comment.toStdString() + ']');
    EXPECT_EQ(Render(comment, highlighter.spans(comment)), "[plain " + comment.toStdString() + ']');
    EXPECT_EQ(Render("return 0;", highlighter.spans("return 0;")), "[plain return 0;]");
    EXPECT_FALSE(highlighter.active());
    EXPECT_EQ(HighlightFile(highlighter, "next.c", {"return 0;"}),
              std::vector<std::string>{"[keyword return][plain  ][number 0][plain ;]"});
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
