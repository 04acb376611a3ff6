#include "highlight_kind_name.h"
#include "highlight/highlighted_contents.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

using namespace quillory;

namespace {

struct Delivered {
    QString text;
    HighlightKind kind;
};

// Everything the runs delivered, kept in order.
struct Sink {
    QList<Delivered> runs;
    HighlightedContents contents{[this](QStringView text, HighlightKind kind) {
        runs.append({text.toString(), kind});
    }};

    QString text() const {
        QString all;
        for (const Delivered& run : runs)
            all += run.text;
        return all;
    }

    // The runs as a reader sees the colours: "[keyword return][plain  ]", neighbours of one kind
    // together, breaks shown as \n, \r and \f. A pair split between two kinds shows as U+FFFD.
    std::string rendered() const {
        std::string out;
        for (qsizetype i = 0; i < runs.size();) {
            QString text;
            qsizetype next = i;
            for (; next < runs.size() && runs[next].kind == runs[i].kind; ++next)
                text += runs[next].text;
            text.replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
            text.replace(u'\f', QStringLiteral("\\f"));
            out += '[' + std::string(KindName(runs[i].kind)) + ' ' + text.toStdString() + ']';
            i = next;
        }
        return out;
    }
};

std::string RenderEntry(const QString& name, const QStringList& pieces) {
    Sink sink;
    sink.contents.startEntry(name);
    for (const QString& piece : pieces)
        sink.contents.write(piece);
    sink.contents.finishEntry();
    EXPECT_EQ(sink.text(), pieces.join(QString())) << name.toStdString();
    return sink.rendered();
}

TEST(HighlightedContents, CLineInTheHighlightersKinds) {
    EXPECT_EQ(RenderEntry(QStringLiteral("src/main.c"), {QStringLiteral("int main() { return 0; } // hi")}),
              "[type int][plain  ][other main][plain () { ][keyword return][plain  ][number 0][plain ; } ]"
              "[comment // hi]");
}

// Spans count UTF-8 bytes; runs must land on the same characters in UTF-16.
TEST(HighlightedContents, NonAsciiTextKeepsItsKinds) {
    EXPECT_EQ(
        RenderEntry(QStringLiteral("a.c"), {QStringLiteral("const char* s = \"é日本😀\"; // ü\n/* é */ return 1;\n")}),
        "[keyword const][plain  ][type char][plain * s = ][string \"é日本😀\"][plain ; ][comment // ü]"
        "[plain \\n][comment /* é */][plain  ][keyword return][plain  ][number 1][plain ;\\n]");
}

struct SplitCase {
    const char* name;
    const char* input;
    const char* expected;
};

// However the pieces cut the text, what comes out is the text itself in the kinds of whole lines.
TEST(HighlightedContents, PiecesMaySplitAnywhere) {
    const SplitCase cases[] = {
        {"a.c", "/* é\fb\nstill 日本 */ return 1;\rreturn 2;\r\nconst char* s = \"😀\"; // ü\n\f\nint x = 3;",
         "[comment /* é][plain \\f][comment b][plain \\n][comment still 日本 */][plain  ][keyword return][plain  ]"
         "[number 1][plain ;\\r][keyword return][plain  ][number 2][plain ;\\r\\n][keyword const][plain  ]"
         "[type char][plain * s = ][string \"😀\"][plain ; ][comment // ü][plain \\n\\f\\n][type int][plain  x = ]"
         "[number 3][plain ;]"},
        {"notes.txt", "return 1; /* not 😀 code */\r\nint x;\r", "[plain return 1; /* not 😀 code */\\r\\nint x;\\r]"},
        {"run", "#!/bin/sh\necho \"hi\" # done\n",
         "[comment #!/bin/sh][plain \\necho ][string \"hi\"][plain  ][comment # done][plain \\n]"},
    };
    for (const SplitCase& test : cases) {
        const QString name = QString::fromUtf8(test.name);
        const QString input = QString::fromUtf8(test.input);
        EXPECT_EQ(RenderEntry(name, {input}), test.expected) << test.name;
        for (qsizetype at = 0; at <= input.size(); ++at)
            EXPECT_EQ(RenderEntry(name, {input.left(at), input.mid(at)}), test.expected) << test.name << " at " << at;
        QStringList units;
        for (const QChar c : input)
            units.append(QString(c));
        EXPECT_EQ(RenderEntry(name, units), test.expected) << test.name << " unit by unit";
    }
}

// Lines are held until they end, so each is highlighted whole; an uncoloured file is not held
// past its first line.
TEST(HighlightedContents, OnlyHighlightedLinesAreHeld) {
    Sink c;
    c.contents.startEntry(QStringLiteral("a.c"));
    c.contents.write(QStringLiteral("int x"));
    EXPECT_TRUE(c.runs.isEmpty());
    c.contents.write(QStringLiteral(" = 1;\nint"));
    EXPECT_EQ(c.text(), QStringLiteral("int x = 1;\n"));

    Sink notes;
    notes.contents.startEntry(QStringLiteral("notes.txt"));
    notes.contents.write(QStringLiteral("return 1; /* not"));
    EXPECT_TRUE(notes.runs.isEmpty());
    notes.contents.write(QStringLiteral(" code */\nint"));
    notes.contents.write(QStringLiteral(" x;"));
    ASSERT_EQ(notes.runs.size(), 3);
    EXPECT_EQ(notes.runs[0].text, QStringLiteral("return 1; /* not code */\n"));
    EXPECT_EQ(notes.runs[1].text, QStringLiteral("int"));
    EXPECT_EQ(notes.runs[2].text, QStringLiteral(" x;"));
    for (const Delivered& run : notes.runs)
        EXPECT_EQ(run.kind, HighlightKind::Plain);
}

// Each entry picks its own language and starts outside whatever the last one left open.
TEST(HighlightedContents, EntriesStartAfresh) {
    Sink sink;
    const auto entry = [&](const char* name, const char* text) {
        sink.runs.clear();
        sink.contents.startEntry(QString::fromUtf8(name));
        sink.contents.write(QString::fromUtf8(text));
        sink.contents.finishEntry();
        return sink.rendered();
    };
    EXPECT_EQ(entry("a.c", "/* never closed\n"), "[comment /* never closed][plain \\n]");
    EXPECT_EQ(entry("dir/b.c", "return 1;"), "[keyword return][plain  ][number 1][plain ;]");
    EXPECT_EQ(entry("c.txt", "return 1;"), "[plain return 1;]");
    EXPECT_EQ(entry("d\\e.c", "return 1;"), "[keyword return][plain  ][number 1][plain ;]");
}

struct LongLineCase {
    const char* what;
    const char* before;     // lines ahead of the long one
    const char* unit;       // repeated to make the long line
    qsizetype pieceSize;    // the long line is written in pieces of this many UTF-16 units
    const char* renderedTo; // the rendering up to the long line, which goes on in the same Plain run
};

// A line too long to hold goes out plain while it is written, never a half pair at a run's end,
// and the line after it is highlighted from the top, as the highlighter does after a long line.
TEST(HighlightedContents, LongLineGoesOutPlainAsItComes) {
    const LongLineCase cases[] = {
        {"first line, pairs cut by the pieces", "", "😀", 3, "[plain "},
        {"later line after an open comment", "int a; /* open\n", "x = 1; /* c */ ", 100,
         "[type int][plain  a; ][comment /* open][plain \\n"},
    };
    for (const LongLineCase& test : cases) {
        Sink sink;
        sink.contents.startEntry(QStringLiteral("long.c"));
        QString written = QString::fromUtf8(test.before);
        sink.contents.write(written);
        QString longLine;
        while (longLine.size() < 4 * HighlightedContents::MaxHeldLine)
            longLine += QString::fromUtf8(test.unit);
        for (qsizetype at = 0; at < longLine.size(); at += test.pieceSize) {
            sink.contents.write(longLine.mid(at, test.pieceSize));
            written += longLine.mid(at, test.pieceSize);
            if (at > 2 * HighlightedContents::MaxHeldLine) {
                const QString sent = sink.text();
                ASSERT_TRUE(written.startsWith(sent)) << test.what;
                ASSERT_LE(written.size() - sent.size(), 1) << test.what << " at " << at;
            }
        }
        for (const Delivered& run : sink.runs)
            ASSERT_FALSE(run.text.back().isHighSurrogate()) << test.what;
        sink.contents.write(QStringLiteral("\nreturn 2;\n"));
        sink.contents.finishEntry();
        EXPECT_EQ(sink.rendered(),
                  test.renderedTo + longLine.toStdString() + "\\n][keyword return][plain  ][number 2][plain ;\\n]")
            << test.what;
    }
}

} // namespace
