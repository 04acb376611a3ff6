/*
 * Tests the Markdown export by running what it writes through the cmark command-line tool and
 * checking the HTML a reader's renderer would show. A shared table of awkward file names must come
 * back character for character, both as headings and as items of one list, with control characters
 * shown as symbols. Contents must land in exactly one fenced code block, tagged with a language
 * taken from the file name. The streaming path is checked against the whole-text MarkdownEntry at
 * several piece sizes: FenceScanner first scans the raw bytes to choose a fence, then
 * MarkdownCodeStart, CodeBlockText.next for each piece and MarkdownCodeEnd with text.last() write
 * the entry.
 */
#include "export/listing_contents.h"
#include "export/markdown_format.h"
#include "html_text.h"
#include "shown.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace quillory;

// The Markdown a listing writes, read back as a reader's renderer shows it: cmark's HTML.
namespace {

// Pipes the Markdown into cmark's standard input and returns its HTML. A missing executable or a
// nonzero exit records a non-fatal failure and returns an empty string. The caller's later count
// and size assertions then fail and print the HTML, instead of the test stopping here.
QString RenderWithCmark(const QString& markdown) {
    if (QStandardPaths::findExecutable(QStringLiteral("cmark")).isEmpty()) {
        ADD_FAILURE() << "cmark is needed to read the Markdown back (Debian package cmark)";
        return {};
    }
    QProcess cmark;
    cmark.start(QStringLiteral("cmark"), {QStringLiteral("--to"), QStringLiteral("html")});
    cmark.write(markdown.toUtf8());
    // Closing the write channel marks the end of input. Without it cmark keeps waiting for more,
    // and waitForFinished(-1), which has no timeout, would never return.
    cmark.closeWriteChannel();
    if (!cmark.waitForFinished(-1) || cmark.exitCode() != 0) {
        ADD_FAILURE() << "cmark failed: " << cmark.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(cmark.readAllStandardOutput());
}

// A table entry: the name given to the writer and, only when the rendered text must differ, what
// should appear instead.
struct Name {
    QString name;
    QString shown; // what a reader sees, when it differs from the name
    // A default-constructed shown, written {} in the table, is null and selects the name itself.
    QString expected() const { return shown.isNull() ? name : shown; }
};

// Names built so that each could start a Markdown construct if written raw: emphasis, code spans,
// links, raw HTML, entity references, bullet and ordered list markers, block quotes, thematic
// breaks, setext underlines, ATX closing hashes, table pipes, strikethrough tildes, and leading
// spaces that would turn into indentation. Tests index the table in order, so entry i must match
// the i-th heading or item.
const std::vector<Name>& TrickyNames() {
    // The last entries expect a line feed, tab, CR, ESC and DEL to show as their Unicode
    // control-picture symbols and a lone surrogate to show as U+FFFD. A raw line break would split
    // the heading into two blocks.
    static const std::vector<Name> names = {
        {QStringLiteral("src/main.cpp"), {}},
        {QStringLiteral("*stars* and _underscores_ and __double__"), {}},
        {QStringLiteral("# hashes # inside #"), {}},
        {QStringLiteral("ends with #"), {}},
        {QStringLiteral("ends with space and hashes ##"), {}},
        {QStringLiteral("#"), {}},
        {QStringLiteral("`ticks` and ``double``"), {}},
        {QStringLiteral("[link](http://example.com) and ![image](x.png)"), {}},
        {QStringLiteral("<b>tag</b> and <http://example.com>"), {}},
        {QStringLiteral("AT&T &amp; &copy; &#65;"), {}},
        {QStringLiteral("C:\\Users\\back\\slash\\"), {}},
        {QStringLiteral("1. looks numbered"), {}},
        {QStringLiteral("2) also numbered"), {}},
        {QStringLiteral("- looks like a list"), {}},
        {QStringLiteral("+ plus"), {}},
        {QStringLiteral("> quoted"), {}},
        {QStringLiteral("=== setext ---"), {}},
        {QStringLiteral("***"), {}},
        {QStringLiteral("a | table | row"), {}},
        {QStringLiteral("~~struck~~"), {}},
        {QStringLiteral("~one~ tilde pair and backup.txt~"), {}},
        {QStringLiteral("---"), {}},
        {QStringLiteral("-"), {}},
        {QStringLiteral("+"), {}},
        {QStringLiteral(">quote without space"), {}},
        {QStringLiteral("10) ten"), {}},
        {QStringLiteral("1."), {}},
        {QStringLiteral("###### six"), {}},
        {QStringLiteral("/home/ann/my-project/src_files/main_window.cpp"), {}},
        {QStringLiteral("_lead and trail_ and a__b and é_ü and 2_3"), {}},
        {QStringLiteral("snake_case_ _x_ x_*y*_z"), {}},
        {QStringLiteral("&#32; &#x41; &AMP; & ; &no-entity; &;"), {}},
        {QStringLiteral("   three leading spaces"), {}},
        {QStringLiteral("two trailing spaces  "), {}},
        {QStringLiteral(" "), {}},
        {QStringLiteral("inner  double  spaces"), {}},
        {QStringLiteral("Привет, αβγ — ünïcödé 😀.txt"), {}},
        {QStringLiteral("    four spaces, like code"), {}},
        {QStringLiteral("line\nbreak"), QStringLiteral("line\u2424break")},
        {QStringLiteral("tab\there"), QStringLiteral("tab\u2409here")},
        {QStringLiteral("\ttab first"), QStringLiteral("\u2409tab first")},
        {QStringLiteral("cr\r and esc\x1b and del\x7f"), QStringLiteral("cr\u240D and esc\u241B and del\u2421")},
        {QStringLiteral("trailing newline\n"), QStringLiteral("trailing newline\u2424")},
        {QStringLiteral("undecodable ") + QChar(0xDCE9) + QStringLiteral(" byte"),
         QStringLiteral("undecodable \uFFFD byte")},
    };
    return names;
}

// Every name is written as a heading followed by a blank line, and cmark must produce one h2 per
// name with exactly the expected text.
TEST(MarkdownFormat, HeadingsShowEveryNameAsWritten) {
    QString markdown;
    for (const Name& n : TrickyNames())
        markdown += MarkdownHeading(n.name) + QStringLiteral("\n\n");
    const QString html = RenderWithCmark(markdown);
    const QStringList headings = Captures(html, QStringLiteral("<h2>(.*?)</h2>"));
    // ASSERT stops here when the count differs, because headings[i] below would otherwise index
    // past the list.
    ASSERT_EQ(headings.size(), qsizetype(TrickyNames().size())) << Shown(html);
    for (size_t i = 0; i < TrickyNames().size(); ++i)
        EXPECT_EQ(Shown(headings[i]), Shown(TrickyNames()[i].expected()))
            << "heading written as " << Shown(MarkdownHeading(TrickyNames()[i].name));
    // Any em, link, code or b tag anywhere in the output means some name's characters were read as
    // markup rather than as text.
    EXPECT_FALSE(html.contains(QStringLiteral("<em>")) || html.contains(QStringLiteral("<a ")) ||
                 html.contains(QStringLiteral("<code>")) || html.contains(QStringLiteral("<b>")))
        << Shown(html);
}

// Read raw, a name keeps every character that cannot start markup where it stands.
TEST(MarkdownFormat, HeadingsEscapeOnlyWhatCouldStartMarkup) {
    struct Case {
        QString name;
        QString heading;
    };
    // Each expected heading shows the escaping rule. In "12. a" only the dot after the digits
    // becomes "12\.", because only that dot makes a list marker. In "<d>" only the opening bracket
    // is escaped. The inner underscore of "snake_case" stays, and "a|b", "#3", "AT&T" and
    // "1.5.txt" are written unchanged.
    const std::vector<Case> cases = {
        {QStringLiteral("/home/ann/my-project/src_files/main_window.cpp"),
         QStringLiteral("## /home/ann/my-project/src_files/main_window.cpp")},
        {QStringLiteral("notes (old), v2.1 - draft; 100% done! {x} @home=yes?.txt"),
         QStringLiteral("## notes (old), v2.1 - draft; 100% done! {x} @home=yes?.txt")},
        {QStringLiteral("backup.txt~ AT&T a|b #3 1.5.txt"), QStringLiteral("## backup.txt~ AT&T a|b #3 1.5.txt")},
        {QStringLiteral("*a* `b` [c] <d> e\\f"), QStringLiteral("## \\*a\\* \\`b\\` \\[c\\] \\<d> e\\\\f")},
        {QStringLiteral("_x_ y_ snake_case"), QStringLiteral("## \\_x\\_ y\\_ snake_case")},
        {QStringLiteral("&amp; &#65;"), QStringLiteral("## \\&amp; \\&#65;")},
        {QStringLiteral("- a"), QStringLiteral("## \\- a")},
        {QStringLiteral("12. a"), QStringLiteral("## 12\\. a")},
        {QStringLiteral("# a #"), QStringLiteral("## \\# a \\#")},
        {QStringLiteral("~a~"), QStringLiteral("## \\~a\\~")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(MarkdownHeading(c.name)), Shown(c.heading));
}

// The MarkdownNameLine outputs are joined with no separator, so each line must carry its own line
// break. cmark must then see a single bullet list with one li per name. The failure message shows
// MarkdownListItem, the item text without that break.
TEST(MarkdownFormat, NamesOnlyListShowsEveryNameAsOneItem) {
    QString markdown;
    for (const Name& n : TrickyNames())
        markdown += MarkdownNameLine(n.name);
    const QString html = RenderWithCmark(markdown);
    EXPECT_EQ(html.count(QStringLiteral("<ul>")), 1) << Shown(html);
    const QStringList items = Captures(html, QStringLiteral("<li>(.*?)</li>"));
    ASSERT_EQ(items.size(), qsizetype(TrickyNames().size())) << Shown(html);
    for (size_t i = 0; i < TrickyNames().size(); ++i)
        EXPECT_EQ(Shown(items[i]), Shown(TrickyNames()[i].expected()))
            << "item written as " << Shown(MarkdownListItem(TrickyNames()[i].name));
}

// Contents hold backtick and tilde runs, indented fence-like lines, inline code and markup. The
// fence chosen for them must be one that no line inside can close, so cmark shows exactly one
// language-python block holding the contents unchanged, under the dir/file.py heading.
TEST(MarkdownFormat, ContentsStayInsideOneCodeBlockWhateverFencesTheyHold) {
    struct Case {
        QString contents;
        QString shown;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("int main() {}\n"), {}},
        {QStringLiteral("```\nnot a fence for us\n```\n"), {}},
        {QStringLiteral("````\n```\n``````\n"), {}},
        {QStringLiteral("~~~\n~~~~ not closing\n~~~\n"), {}},
        {QStringLiteral("   ```\n\t```\ninline `code` and ``more``\n"), {}},
        {QStringLiteral("ends inside a line ```"), QStringLiteral("ends inside a line ```\n")},
        {QStringLiteral("tabs\there\n\n\n  and blank lines\n"), {}},
        {QStringLiteral("<html> & \"quotes\" &amp; \\*no emphasis*\n"), {}},
        {QStringLiteral("# not a heading\n- not a list\n> not a quote\n"), {}},
        {QStringLiteral("Привет αβγ 漢字\n"), {}},
    };
    for (const Case& c : cases) {
        const QString markdown =
            MarkdownEntry(QStringLiteral("dir/file.py"), QStringLiteral("dir/file.py"), c.contents);
        const QString html = RenderWithCmark(markdown);
        EXPECT_EQ(html.count(QStringLiteral("<pre>")), 1) << Shown(html);
        const QStringList blocks =
            Captures(html, QStringLiteral("<pre><code class=\"language-python\">(.*?)</code></pre>"));
        ASSERT_EQ(blocks.size(), 1) << Shown(html);
        // A null shown expects the contents as they are. The case without a final line break
        // expects one to be added, because cmark ends a code block's text with a line break.
        EXPECT_EQ(Shown(blocks[0]), Shown(c.shown.isNull() ? c.contents : c.shown));
        EXPECT_EQ(Shown(Captures(html, QStringLiteral("<h2>(.*?)</h2>")).value(0)), "dir/file.py");
    }
}

// The whole HTML is compared, so an empty file must give just the heading and an empty language-c
// block, with no stray paragraph.
TEST(MarkdownFormat, AnEmptyFileGivesAnEmptyCodeBlock) {
    const QString html =
        RenderWithCmark(MarkdownEntry(QStringLiteral("empty.c"), QStringLiteral("empty.c"), QString()));
    EXPECT_EQ(Shown(html), "<h2>empty.c</h2>\n<pre><code class=\"language-c\"></code></pre>\n");
}

// For each piece size, the UTF-8 bytes are scanned in slices to get the fence. The text is then
// written in QString pieces through CodeBlockText, and the result must equal MarkdownEntry on the
// whole contents. The pieces cut CR LF pairs and 300-character backtick and tilde runs part way
// through.
TEST(MarkdownFormat, StreamedEntriesMatchWholeOnes) {
    // Contents arrive in pieces; the fence comes from scanning the raw bytes beforehand.
    const QString ticks300(300, u'`');
    const QString tildes300(300, u'~');
    const std::vector<QString> cases = {
        QStringLiteral("a ``` b\n`````\nc ` d ``\nno final line break ``````x"),
        QStringLiteral("first\r") + ticks300 + QStringLiteral("\r\nlast ~~~"),
        QStringLiteral("x\n") + ticks300 + u'\n' + tildes300 + QStringLiteral("\r\n\r  \tindented\n\nend"),
    };
    for (const QString& contents : cases) {
        const QByteArray bytes = contents.toUtf8();
        const QString whole = MarkdownEntry(QStringLiteral("x.sh"), QStringLiteral("x.sh"), contents);
        // A size of 1 splits every CR LF pair and every run, while 64 leaves short runs whole.
        for (const int pieceSize : {1, 2, 3, 5, 64}) {
            FenceScanner scanner;
            for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
                scanner.feed(QByteArrayView(bytes).sliced(at, qMin<qsizetype>(pieceSize, bytes.size() - at)));
            const CodeFence fence = scanner.fence();
            QString streamed = MarkdownCodeStart(QStringLiteral("x.sh"), fence, LanguageFor(QStringLiteral("x.sh")));
            CodeBlockText text(fence);
            for (qsizetype at = 0; at < contents.size(); at += pieceSize)
                streamed += text.next(contents.mid(at, pieceSize));
            streamed += MarkdownCodeEnd(fence, text.last());
            EXPECT_EQ(Shown(streamed), Shown(whole)) << "pieces of " << pieceSize;
        }
        const QString html = RenderWithCmark(whole);
        EXPECT_EQ(html.count(QStringLiteral("<pre>")), 1) << Shown(html);
        QString shown = contents;
        // cmark turns CR LF and a lone CR into LF, so the expected text normalizes both. CR LF is
        // replaced first, so that it does not become two breaks.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        EXPECT_EQ(Shown(Captures(html, QStringLiteral("<pre><code[^>]*>(.*?)</code></pre>")).value(0)),
                  Shown(shown + u'\n'));
    }
}

// A fence as a failure message shows it.
std::string Described(const CodeFence& fence) {
    // An indented fence is reported as "indented", and any other fence as its length and
    // character, e.g. "4 x `".
    return fence.indented() ? "indented" : std::to_string(fence.length) + " x " + Shown(QString(fence.character));
}

// Pins the fence choice. By default the fence is 3 backticks. A backtick line that could close it
// pushes the fence to one more than its run, so "```\n`````\n````" gives 6. Lines indented four
// spaces or by a tab, runs followed by anything but spaces or tabs, and runs inside a line cannot
// close it and are ignored. A 254-backtick line needs 255, and a 255-backtick line moves the fence
// to tildes. When both characters would need more than 255, the result is an indented block.
TEST(MarkdownFormat, TheFenceAvoidsOnlyLinesThatCouldCloseIt) {
    struct Case {
        QString contents;
        CodeFence fence;
    };
    const auto line = [](QChar c, qsizetype n) { return QString(n, c); };
    // The indented fence is written with a null character and length 0.
    const CodeFence indented{QChar(), 0};
    // A line of six tildes leaves the backtick fence at 3, since only a run of the fence's own
    // character can close it.
    const std::vector<Case> cases = {
        {QString(), {u'`', 3}},
        {QStringLiteral("no ticks"), {u'`', 3}},
        {QStringLiteral("```"), {u'`', 4}},
        {QStringLiteral("```\n`````\n````"), {u'`', 6}},
        {QStringLiteral("   ````\n"), {u'`', 5}},                  // up to three spaces before
        {QStringLiteral("    ````````\n\t````````\n"), {u'`', 3}}, // four spaces or a tab: code, not a fence
        {QStringLiteral("```` \t \n"), {u'`', 5}},                 // spaces and tabs after
        {QStringLiteral("```` x\n````x\n``~~\n"), {u'`', 3}},      // anything else after
        {QStringLiteral("inline ````` run\n`one` ``two``"), {u'`', 3}},
        {QStringLiteral("a\r`````\rb"), {u'`', 6}}, // CR alone ends a line
        {QStringLiteral("a\r\n`````\r\nb"), {u'`', 6}},
        {QStringLiteral("ends\n`````````"), {u'`', 10}}, // the last line needs no line break
        {QStringLiteral("~~~~~~\n"), {u'`', 3}},
        {QStringLiteral("x") + line(u'`', 400), {u'`', 3}},
        {line(u'`', 254), {u'`', 255}},
        {line(u'`', 255), {u'~', 3}},
        {line(u'`', 300) + QStringLiteral("\n~~~~~\n"), {u'~', 6}},
        {QStringLiteral("  ") + line(u'`', 1000) + QStringLiteral("\r") + line(u'~', 254), {u'~', 255}},
        {line(u'`', 300) + QStringLiteral("\n") + line(u'~', 255), indented},
        {line(u'~', 300) + QStringLiteral(" \n   ") + line(u'`', 256) + u'\t', indented},
    };
    for (const Case& c : cases) {
        // The trace shows only the first 40 characters plus the length, since some contents run
        // past a thousand characters.
        SCOPED_TRACE(Shown(c.contents.left(40)) + " (" + std::to_string(c.contents.size()) + " characters)");
        EXPECT_EQ(Described(FenceFor(c.contents)), Described(c.fence));
        const QByteArray bytes = c.contents.toUtf8();
        // The contents here are ASCII, so byte pieces and text pieces cut at the same offsets, and
        // both scanners must reach FenceFor's answer whatever the cut.
        for (const int pieceSize : {1, 2, 7}) {
            FenceScanner fromBytes;
            FenceScanner fromText;
            for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
                fromBytes.feed(QByteArrayView(bytes).sliced(at, qMin<qsizetype>(pieceSize, bytes.size() - at)));
                fromText.feed(QStringView(c.contents).mid(at, pieceSize));
            }
            EXPECT_EQ(Described(fromBytes.fence()), Described(c.fence)) << "byte pieces of " << pieceSize;
            EXPECT_EQ(Described(fromText.fence()), Described(c.fence)) << "text pieces of " << pieceSize;
        }
    }
}

// Extensions match without regard to case, as in a.CC, index.HTM, Tool.PY and a.R, and a backslash
// separates directories too. Some whole file names such as CMakeLists.txt, Makefile and Dockerfile
// map on their own. Unknown or multi-part extensions, a name that only starts with a dot, an
// extension on a directory, a trailing dot and an empty path all give a null string.
TEST(MarkdownFormat, LanguageComesFromTheExtensionOrTheName) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("main.cpp"), QStringLiteral("cpp")},
        {QStringLiteral("/src/a.CC"), QStringLiteral("cpp")},
        {QStringLiteral("x.cxx"), QStringLiteral("cpp")},
        {QStringLiteral("x.h"), QStringLiteral("cpp")},
        {QStringLiteral("x.hpp"), QStringLiteral("cpp")},
        {QStringLiteral("x.c"), QStringLiteral("c")},
        {QStringLiteral("tool.py"), QStringLiteral("python")},
        {QStringLiteral("app.js"), QStringLiteral("javascript")},
        {QStringLiteral("app.ts"), QStringLiteral("typescript")},
        {QStringLiteral("lib.rs"), QStringLiteral("rust")},
        {QStringLiteral("main.go"), QStringLiteral("go")},
        {QStringLiteral("Main.java"), QStringLiteral("java")},
        {QStringLiteral("a.kt"), QStringLiteral("kotlin")},
        {QStringLiteral("a.cs"), QStringLiteral("csharp")},
        {QStringLiteral("a.rb"), QStringLiteral("ruby")},
        {QStringLiteral("a.php"), QStringLiteral("php")},
        {QStringLiteral("run.sh"), QStringLiteral("bash")},
        {QStringLiteral("run.bash"), QStringLiteral("bash")},
        {QStringLiteral("setup.ps1"), QStringLiteral("powershell")},
        {QStringLiteral("q.sql"), QStringLiteral("sql")},
        {QStringLiteral("index.HTM"), QStringLiteral("html")},
        {QStringLiteral("index.html"), QStringLiteral("html")},
        {QStringLiteral("a.css"), QStringLiteral("css")},
        {QStringLiteral("a.xml"), QStringLiteral("xml")},
        {QStringLiteral("a.json"), QStringLiteral("json")},
        {QStringLiteral("a.yml"), QStringLiteral("yaml")},
        {QStringLiteral("a.yaml"), QStringLiteral("yaml")},
        {QStringLiteral("Cargo.toml"), QStringLiteral("toml")},
        {QStringLiteral("README.md"), QStringLiteral("markdown")},
        {QStringLiteral("notes.txt"), QStringLiteral("text")},
        {QStringLiteral("Module1.bas"), QStringLiteral("vb")},
        {QStringLiteral("Form1.frm"), QStringLiteral("vb")},
        {QStringLiteral("Class1.cls"), QStringLiteral("vb")},
        {QStringLiteral("a.vb"), QStringLiteral("vb")},
        {QStringLiteral("unit.pas"), QStringLiteral("pascal")},
        {QStringLiteral("a.lua"), QStringLiteral("lua")},
        {QStringLiteral("a.pl"), QStringLiteral("perl")},
        {QStringLiteral("a.R"), QStringLiteral("r")},
        {QStringLiteral("a.swift"), QStringLiteral("swift")},
        {QStringLiteral("a.m"), QStringLiteral("objectivec")},
        {QStringLiteral("x.cmake"), QStringLiteral("cmake")},
        {QStringLiteral("proj/CMakeLists.txt"), QStringLiteral("cmake")},
        {QStringLiteral("Makefile"), QStringLiteral("makefile")},
        {QStringLiteral("sub/makefile"), QStringLiteral("makefile")},
        {QStringLiteral("Dockerfile"), QStringLiteral("dockerfile")},
        {QStringLiteral("C:\\Work\\Tool.PY"), QStringLiteral("python")},
        {QStringLiteral("archive.tar.gz"), QString()},
        {QStringLiteral("no_extension"), QString()},
        {QStringLiteral(".profile"), QString()},
        {QStringLiteral("dir.cpp/README"), QString()},
        {QStringLiteral("trailing."), QString()},
        {QString(), QString()},
    };
    for (const auto& [path, language] : cases)
        EXPECT_EQ(Shown(LanguageFor(path)), Shown(language)) << Shown(path);
}

// A binary file gets its heading and a one-paragraph note instead of a code block. The following
// text entry must still get its own heading and the only pre block, showing the note entry ends
// cleanly.
TEST(MarkdownFormat, ABinaryFileShowsItsNoteInsteadOfACodeBlock) {
    const QString html =
        RenderWithCmark(MarkdownNoteEntry(QStringLiteral("images/logo.png"), BinaryFileNote(48213)) +
                        MarkdownEntry(QStringLiteral("next.txt"), QStringLiteral("next.txt"), QStringLiteral("x\n")));
    EXPECT_EQ(Shown(Captures(html, QStringLiteral("<h2>(.*?)</h2>")).join(u'|')), "images/logo.png|next.txt");
    EXPECT_EQ(Shown(Captures(html, QStringLiteral("<p>(.*?)</p>")).join(u'|')), "(binary file, 48213 bytes)");
    EXPECT_EQ(html.count(QStringLiteral("<pre>")), 1) << Shown(html);
}

} // namespace

namespace {

// Bidirectional override and isolate characters and the zero-width no-break space are written as a
// backslash and a visible <U+XXXX> form. A name that would otherwise display reordered, like the
// ".exe" one, then shows what it holds.
TEST(MarkdownFormat, HeadingsShowCharactersThatLetANamePoseAsAnother) {
    EXPECT_EQ(MarkdownHeading(QStringLiteral("invoice\u202Egnp.exe")), QStringLiteral("## invoice\\<U+202E>gnp.exe"));
    EXPECT_EQ(MarkdownListItem(QStringLiteral("a\u2066b\u2069\uFEFF")),
              QStringLiteral("- a\\<U+2066>b\\<U+2069>\\<U+FEFF>"));
}

} // namespace
