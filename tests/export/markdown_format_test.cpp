#include "export/listing_contents.h"
#include "export/markdown_format.h"
#include "html_text.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

// The Markdown a listing writes, read back as a reader's renderer shows it: cmark's HTML.
namespace {

QString RenderWithCmark(const QString& markdown) {
    if (QStandardPaths::findExecutable(QStringLiteral("cmark")).isEmpty()) {
        ADD_FAILURE() << "cmark is needed to read the Markdown back (Debian package cmark)";
        return {};
    }
    QProcess cmark;
    cmark.start(QStringLiteral("cmark"), {QStringLiteral("--to"), QStringLiteral("html")});
    cmark.write(markdown.toUtf8());
    cmark.closeWriteChannel();
    if (!cmark.waitForFinished(30000) || cmark.exitCode() != 0) {
        ADD_FAILURE() << "cmark failed: " << cmark.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(cmark.readAllStandardOutput());
}

std::string Shown(const QString& text) {
    return text.toStdString();
}

struct Name {
    QString name;
    QString shown; // what a reader sees, when it differs from the name
    QString expected() const { return shown.isNull() ? name : shown; }
};

const std::vector<Name>& TrickyNames() {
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

TEST(MarkdownFormat, HeadingsShowEveryNameAsWritten) {
    QString markdown;
    for (const Name& n : TrickyNames())
        markdown += MarkdownHeading(n.name) + QStringLiteral("\n\n");
    const QString html = RenderWithCmark(markdown);
    const QStringList headings = Captures(html, QStringLiteral("<h2>(.*?)</h2>"));
    ASSERT_EQ(headings.size(), qsizetype(TrickyNames().size())) << Shown(html);
    for (size_t i = 0; i < TrickyNames().size(); ++i)
        EXPECT_EQ(Shown(headings[i]), Shown(TrickyNames()[i].expected()))
            << "heading written as " << Shown(MarkdownHeading(TrickyNames()[i].name));
    EXPECT_FALSE(html.contains(QStringLiteral("<em>")) || html.contains(QStringLiteral("<a ")) ||
                 html.contains(QStringLiteral("<code>")) || html.contains(QStringLiteral("<b>")))
        << Shown(html);
}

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
        EXPECT_EQ(Shown(blocks[0]), Shown(c.shown.isNull() ? c.contents : c.shown));
        EXPECT_EQ(Shown(Captures(html, QStringLiteral("<h2>(.*?)</h2>")).value(0)), "dir/file.py");
    }
}

TEST(MarkdownFormat, AnEmptyFileGivesAnEmptyCodeBlock) {
    const QString html =
        RenderWithCmark(MarkdownEntry(QStringLiteral("empty.c"), QStringLiteral("empty.c"), QString()));
    EXPECT_EQ(Shown(html), "<h2>empty.c</h2>\n<pre><code class=\"language-c\"></code></pre>\n");
}

TEST(MarkdownFormat, StreamedEntriesMatchWholeOnes) {
    // Contents arrive in pieces; the fence comes from scanning the raw bytes beforehand.
    const QString contents = QStringLiteral("a ``` b\n`````\nc ` d ``\nno final line break ``````x");
    const QByteArray bytes = contents.toUtf8();
    for (const int pieceSize : {1, 2, 3, 5, 64}) {
        BacktickRunScanner scanner;
        for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
            scanner.feed(QByteArrayView(bytes).sliced(at, qMin<qsizetype>(pieceSize, bytes.size() - at)));
        const QString fence = FenceFor(scanner.longestRun());
        QString streamed = MarkdownCodeStart(QStringLiteral("x.sh"), fence, LanguageFor(QStringLiteral("x.sh")));
        QChar last;
        for (qsizetype at = 0; at < contents.size(); at += pieceSize) {
            const QString piece = contents.mid(at, pieceSize);
            streamed += piece;
            last = piece.back();
        }
        streamed += MarkdownCodeEnd(fence, last);
        EXPECT_EQ(Shown(streamed), Shown(MarkdownEntry(QStringLiteral("x.sh"), QStringLiteral("x.sh"), contents)))
            << "pieces of " << pieceSize;
    }
    const QString html = RenderWithCmark(MarkdownEntry(QStringLiteral("x.sh"), QStringLiteral("x.sh"), contents));
    EXPECT_EQ(Shown(Captures(html, QStringLiteral("<pre><code class=\"language-bash\">(.*?)</code></pre>")).value(0)),
              Shown(contents + u'\n'));
}

TEST(MarkdownFormat, BacktickRunsAreCountedAcrossPieces) {
    struct Case {
        QStringList pieces;
        qsizetype longest;
        QString fence;
    };
    const std::vector<Case> cases = {
        {{}, 0, QStringLiteral("```")},
        {{QStringLiteral("no ticks")}, 0, QStringLiteral("```")},
        {{QStringLiteral("`one` ``two``")}, 2, QStringLiteral("```")},
        {{QStringLiteral("```")}, 3, QStringLiteral("````")},
        {{QStringLiteral("a``"), QStringLiteral("``b")}, 4, QStringLiteral("`````")},
        {{QStringLiteral("`"), QStringLiteral("`"), QString(), QStringLiteral("`")}, 3, QStringLiteral("````")},
        {{QStringLiteral("``x"), QStringLiteral("``")}, 2, QStringLiteral("```")},
        {{QString(9, u'`') + QStringLiteral("\n``")}, 9, QString(10, u'`')},
    };
    for (const Case& c : cases) {
        BacktickRunScanner fromText;
        BacktickRunScanner fromBytes;
        for (const QString& piece : c.pieces) {
            fromText.feed(piece);
            fromBytes.feed(piece.toUtf8());
        }
        EXPECT_EQ(fromText.longestRun(), c.longest) << Shown(c.pieces.join(u'|'));
        EXPECT_EQ(fromBytes.longestRun(), c.longest) << Shown(c.pieces.join(u'|'));
        EXPECT_EQ(FenceFor(fromText.longestRun()), c.fence) << Shown(c.pieces.join(u'|'));
        EXPECT_EQ(FenceFor(c.pieces.join(QString())), c.fence) << Shown(c.pieces.join(u'|'));
    }
}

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

TEST(MarkdownFormat, ABinaryFileShowsItsNoteInsteadOfACodeBlock) {
    const QString html =
        RenderWithCmark(MarkdownNoteEntry(QStringLiteral("images/logo.png"), BinaryFileNote(48213)) +
                        MarkdownEntry(QStringLiteral("next.txt"), QStringLiteral("next.txt"), QStringLiteral("x\n")));
    EXPECT_EQ(Shown(Captures(html, QStringLiteral("<h2>(.*?)</h2>")).join(u'|')), "images/logo.png|next.txt");
    EXPECT_EQ(Shown(Captures(html, QStringLiteral("<p>(.*?)</p>")).join(u'|')), "(binary file, 48213 bytes)");
    EXPECT_EQ(html.count(QStringLiteral("<pre>")), 1) << Shown(html);
}

} // namespace
