#include "html_text.h"
#include "program_environment.h"
#include "read_back.h"
#include "shown.h"
#include "test_files.h"

#include <cmath>
#include <gtest/gtest.h>
#include <utime.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// PDF and Markdown listings written by the real program in batch mode, read back as a reader gets
// them: poppler's tools for the PDF, cmark's HTML for the Markdown.
namespace {

// The real program in a small tree of its own, with its own home, no display and no Qt platform
// chosen.
struct BatchListing : ::testing::Test {
    QTemporaryDir dir;
    QTemporaryDir home;

    QString path(const QString& name) const { return dir.filePath(name); }
    QString make(const QString& name, const QByteArray& data) const { return WriteTestFile(path(name), data); }

    ProgramOutcome run(const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = ProgramEnvironment(home.path());
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(QUILLORY_BINARY), args);
        EXPECT_TRUE(p.waitForFinished(-1));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, {}, p.readAllStandardError()};
    }

    // Exports the files (names only) to `output`, expecting success.
    QString exportTo(const QString& format, const QString& output, const QStringList& files,
                     const QStringList& options = {}) const {
        const ProgramOutcome r =
            run(QStringList{"--export", format, "--output", output, "--overwrite", "--names", "name"} + options +
                QStringList{"--"} + files);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(r.err, QByteArray());
        return path(output);
    }

    static QString pdfInfo(const QString& pdf, const char* field) {
        const QRegularExpression line(u'^' + QLatin1String(field) + QStringLiteral(":\\s*(.*)$"),
                                      QRegularExpression::MultilineOption);
        return line.match(RunTool(QStringLiteral("pdfinfo"), {pdf})).captured(1).trimmed();
    }
    static int pdfPages(const QString& pdf) { return pdfInfo(pdf, "Pages").toInt(); }

    // Files of `lines` numbered lines each, named file1.txt...
    QStringList longFiles(int count, int lines) const {
        QStringList files;
        for (int f = 1; f <= count; ++f) {
            QByteArray text;
            for (int i = 1; i <= lines; ++i)
                text += "line " + QByteArray::number(i) + " of file " + QByteArray::number(f) + '\n';
            files << make(QStringLiteral("file%1.txt").arg(f), text);
        }
        return files;
    }

    // The text without the running heads, which end in their file's date.
    static QString withoutHeads(const QString& text) {
        static const QRegularExpression Head(QStringLiteral("^.*\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d *$"),
                                             QRegularExpression::MultilineOption);
        return QString(text).remove(Head);
    }

    // The rows of a page as laid out, blanks around them dropped and empty rows left out.
    static QStringList pageRows(const QString& pdf, int page) {
        QStringList rows;
        for (const QString& row : PdfText(pdf, true, page).split(u'\n'))
            if (const QString r = row.trimmed().remove(u'\f'); !r.isEmpty())
                rows << r;
        return rows;
    }
    QString markdownHtml(const QString& markdownFile) const {
        return RunTool(QStringLiteral("cmark"), {QStringLiteral("--to"), QStringLiteral("html")},
                       ReadTestFile(markdownFile));
    }
};

TEST_F(BatchListing, PdfShowsEveryNameAndEveryLineInEmbeddedFonts) {
    QString longLine;
    for (int i = 0; i < 40; ++i)
        longLine += QStringLiteral("segment%1=").arg(i, 2, 10, QLatin1Char('0'));
    const QByteArray binary = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + QByteArray(1000, 'x');
    make(QStringLiteral("tree/main.cpp"), "int main() {\n\treturn 0;\n}\n");
    make(QStringLiteral("tree/Привет.txt"), "Привет, мир\r\nСъешь же ещё этих мягких булок\r\n");
    make(QStringLiteral("tree/long.txt"), longLine.toUtf8() + "\nafter the long line\n");
    make(QStringLiteral("tree/logo.png"), binary);
    const QStringList names = {QStringLiteral("main.cpp"), QStringLiteral("Привет.txt"), QStringLiteral("long.txt"),
                               QStringLiteral("logo.png")};
    QStringList files;
    for (const QString& name : names)
        files << QStringLiteral("tree/") + name;
    const QString pdf = exportTo(QStringLiteral("pdf"), QStringLiteral("listing.pdf"), files);

    const QString plain = withoutHeads(PdfText(pdf));
    for (const QString& name : names)
        EXPECT_TRUE(plain.contains(name)) << Shown(name) << " in\n" << Shown(plain);
    EXPECT_FALSE(plain.contains(longLine)) << "the long line was not wrapped";
    const QStringList expected = {QStringLiteral("int main() {"),
                                  QStringLiteral("return 0;"),
                                  QStringLiteral("}"),
                                  QStringLiteral("Привет, мир"),
                                  QStringLiteral("Съешь же ещё этих мягких булок"),
                                  longLine,
                                  QStringLiteral("after the long line"),
                                  QStringLiteral("(binary file, 1016 bytes)")};
    EXPECT_EQ(Shown(PdfContentLines(plain, names, true).join(u'\n')), Shown(expected.join(u'\n')));
    EXPECT_EQ(pdfPages(pdf), 1);

    const QStringList fontRows = RunTool(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts);
    static const QRegularExpression FontRow(
        QStringLiteral("^(\\S+)\\s.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"));
    int fonts = 0;
    for (const QString& row : fontRows) {
        const QRegularExpressionMatch m = FontRow.match(row);
        if (!m.hasMatch())
            continue;
        ++fonts;
        EXPECT_EQ(Shown(m.captured(2)), "yes") << "not embedded: " << Shown(row);
    }
    EXPECT_GE(fonts, 2) << Shown(fontRows.join(u'\n'));
    EXPECT_FALSE(QDir(home.path()).exists(QStringLiteral(".config/Halvorn"))); // the page options stay in memory
}

TEST_F(BatchListing, PagePerFileGivesEveryShortFileItsOwnPage) {
    const QStringList files = {make(QStringLiteral("a.txt"), "alpha\n"), make(QStringLiteral("b.txt"), "beta\n"),
                               make(QStringLiteral("c.txt"), "gamma\n")};
    struct Case {
        QStringList options;
        int pages;
    };
    const std::vector<Case> cases = {
        {{}, 1},
        {{"--page-per-file"}, 3},
        {{"--page-per-file", "--no-contents"}, 1}, // a name a line, never a page each
        {{"--page-per-file", "--line-numbers"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        EXPECT_EQ(pdfPages(exportTo(QStringLiteral("pdf"), QStringLiteral("pages.pdf"), files, c.options)), c.pages);
    }
}

TEST_F(BatchListing, PaperOrientationAndPagesPerSheetShapeTheSheets) {
    const QStringList files = longFiles(5, 150);
    struct Case {
        QStringList options;
        QString size;             // as pdfinfo names it
        int perSheet = 0;         // listing pages on a sheet; 0: the sheets are not counted
        QStringList pagesOf = {}; // the listing whose pages share the sheets
    };
    const QStringList a4 = {"--paper", "a4"};
    const std::vector<Case> cases = {
        {a4, "595 x 842 pts (A4)"},
        {{"--paper", "letter"}, "612 x 792 pts (letter)"},
        {a4 + QStringList{"--landscape"}, "842 x 595 pts (A4)"},
        {{"--paper", "letter", "--landscape"}, "792 x 612 pts (letter)"},
        {a4 + QStringList{"--pages-per-sheet", "2"}, "842 x 595 pts (A4)", 2, a4},
        {a4 + QStringList{"--pages-per-sheet", "4"}, "595 x 842 pts (A4)", 4, a4},
        {a4 + QStringList{"--pages-per-sheet", "2", "--landscape"}, "595 x 842 pts (A4)", 2,
         a4 + QStringList{"--landscape"}},
        {a4 + QStringList{"--pages-per-sheet", "4", "--landscape"}, "842 x 595 pts (A4)", 4,
         a4 + QStringList{"--landscape"}},
    };
    static const QRegularExpression PageFoot(QStringLiteral("\\bPage \\d+\\b"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const QString pdf = exportTo(QStringLiteral("pdf"), QStringLiteral("sheets.pdf"), files, c.options);
        EXPECT_EQ(Shown(pdfInfo(pdf, "Page size")), Shown(c.size));
        if (c.perSheet == 0)
            continue;
        const int sheets = pdfPages(pdf);
        const int pages = pdfPages(exportTo(QStringLiteral("pdf"), QStringLiteral("pages.pdf"), files, c.pagesOf));
        EXPECT_GT(pages, c.perSheet);
        EXPECT_EQ(sheets, (pages + c.perSheet - 1) / c.perSheet);
        // Every page on the first sheet keeps its own foot.
        QStringList feet;
        for (const QRegularExpressionMatch& m : PageFoot.globalMatch(PdfText(pdf, true, 1)))
            feet << m.captured();
        QStringList expected;
        for (int n = 1; n <= c.perSheet; ++n)
            expected << QStringLiteral("Page %1").arg(n);
        EXPECT_EQ(Shown(feet.join(u',')), Shown(expected.join(u',')));
    }
}

TEST_F(BatchListing, LargerTypeTakesMorePages) {
    const QStringList files = longFiles(3, 150);
    int before = 0;
    for (const char* size : {"6", "9", "12", "20"}) {
        SCOPED_TRACE(size);
        const int pages = pdfPages(
            exportTo(QStringLiteral("pdf"), QStringLiteral("type.pdf"), files, {"--paper", "a4", "--font-size", size}));
        EXPECT_GT(pages, before);
        before = pages;
    }
}

TEST_F(BatchListing, TheRunningHeadShowsTheFilesDate) {
    const QString file = make(QStringLiteral("dated.txt"), "contents\n");
    const qint64 when = QDateTime(QDate(2026, 12, 13), QTime(10, 42)).toSecsSinceEpoch();
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(QFile::encodeName(file).constData(), &times), 0);
    for (const QStringList& options : {QStringList(), QStringList{"--no-contents"}}) {
        SCOPED_TRACE(options.join(u' ').toStdString());
        const QString pdf = exportTo(QStringLiteral("pdf"), QStringLiteral("dated.pdf"), {file}, options);
        EXPECT_EQ(Shown(pageRows(pdf, 1).value(0).simplified()), "dated.txt 2026-12-13 10:42");
    }
}

TEST_F(BatchListing, NamesOnlyIsALinePerName) {
    QStringList files;
    QStringList names;
    for (int i = 1; i <= 200; ++i) {
        names << QStringLiteral("name %1.txt").arg(i, 3, 10, QLatin1Char('0'));
        files << make(names.last(), "x\n");
    }
    const QStringList namesOnly = {"--no-contents", "--paper", "a4"};
    const QString pdf = exportTo(QStringLiteral("pdf"), QStringLiteral("names.pdf"), files, namesOnly);
    const int pages = pdfPages(pdf);
    EXPECT_LE(pages, 4);
    EXPECT_GT(pdfPages(exportTo(QStringLiteral("pdf"), QStringLiteral("headings.pdf"), files, {"--paper", "a4"})),
              2 * pages);
    EXPECT_EQ(pdfPages(exportTo(QStringLiteral("pdf"), QStringLiteral("per-file.pdf"), files,
                                namesOnly + QStringList{"--page-per-file"})),
              pages);
    // Below each page's head and above its foot, the names in order, one a row.
    QStringList rows;
    for (int page = 1; page <= pages; ++page) {
        const QStringList shown = pageRows(pdf, page);
        ASSERT_GE(shown.size(), 2);
        EXPECT_EQ(Shown(shown.last()), Shown(QStringLiteral("Page %1 of %2").arg(page).arg(pages)));
        rows += shown.mid(1, shown.size() - 2);
    }
    EXPECT_EQ(Shown(rows.join(u'\n')), Shown(names.join(u'\n')));
}

TEST_F(BatchListing, LineNumbersComeBeforeTheLines) {
    const QStringList files = {make(QStringLiteral("first.txt"), "alpha\nbeta\n"),
                               make(QStringLiteral("second.txt"), "gamma\r\n\r\ndelta")};
    struct Case {
        QStringList options;
        QString rows; // the contents' rows as read back, joined by "|"
    };
    const std::vector<Case> cases = {
        {{}, QStringLiteral("alpha|beta|gamma|delta")},
        {{"--line-numbers"}, QStringLiteral("1 alpha|2 beta|1 gamma|2|3 delta")},
    };
    static const QRegularExpression Spaces(QStringLiteral("\\s+"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const QString plain = withoutHeads(
            PdfText(exportTo(QStringLiteral("pdf"), QStringLiteral("numbers.pdf"), files, c.options), true));
        QStringList rows;
        for (const QString& row :
             PdfContentLines(plain, {QStringLiteral("first.txt"), QStringLiteral("second.txt")}, true))
            rows << QString(row).replace(Spaces, QStringLiteral(" "));
        EXPECT_EQ(Shown(rows.join(u'|')), Shown(c.rows));
    }
}

TEST_F(BatchListing, FirstPageRendersToAnImage) {
    QString lines;
    for (int i = 1; i <= 30; ++i)
        lines += QStringLiteral("line %1 of the listing, with\ttabs and Ж λ\n").arg(i);
    const QStringList files = {make(QStringLiteral("src/listing.cpp"), lines.toUtf8()),
                               make(QStringLiteral("src/notes.txt"), "a short note\n")};
    const QString pdf = exportTo(QStringLiteral("pdf"), QStringLiteral("render.pdf"), files, {"--line-numbers"});
    // Into the build folder, where a person can look at it after the run.
    const QString stem = QFileInfo(QStringLiteral(QUILLORY_BINARY)).absolutePath() + QStringLiteral("/listing-page1");
    QFile::remove(stem + QStringLiteral(".png"));
    RunTool(QStringLiteral("pdftoppm"), {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, stem});
    const QImage page(stem + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // A4 (8.27 x 11.69 in) or Letter (8.5 x 11 in) at 60 dots per inch.
    EXPECT_NEAR(page.width(), 505, 15);
    EXPECT_NEAR(page.height(), 680, 30);
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 500) << "the page shows next to no text";
}

TEST_F(BatchListing, MarkdownHeadingsShowTheNamesAsTheyAre) {
    const QStringList names = {QStringLiteral("*stars* and _under_score_.txt"), QStringLiteral("# hash #.md"),
                               QStringLiteral("`ticks` ``two``.txt"), QStringLiteral("[link](x.png) ![i](y).txt"),
                               QStringLiteral("<b>tag & AT&T &amp;.txt")};
    QStringList files;
    for (const QString& name : names)
        files << make(QStringLiteral("names/") + name, "x\n");
    struct Case {
        QStringList options;
        QString pattern; // captures what a reader sees of each name
    };
    const std::vector<Case> cases = {
        {{}, QStringLiteral("<h2>(.*?)</h2>")},
        {{"--no-contents"}, QStringLiteral("<li>(.*?)</li>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const QString html =
            markdownHtml(exportTo(QStringLiteral("markdown"), QStringLiteral("names.md"), files, c.options));
        EXPECT_EQ(Shown(Captures(html, c.pattern).join(u'\n')), Shown(names.join(u'\n'))) << Shown(html);
        EXPECT_EQ(html.contains(QStringLiteral("<ul>")), c.options.contains(QStringLiteral("--no-contents")));
    }
}

TEST_F(BatchListing, MarkdownCodeBlocksHoldTheFilesExactly) {
    const QByteArray fences = "```\nnot a fence\n````\n~~~\n    ```` indented\nend ``` `` `\n";
    const QByteArray binary = QByteArray("GIF89a\0\0\0", 9) + QByteArray(91, '\1');
    struct Case {
        QString name;
        QByteArray contents;
        QString html; // of the entry after its heading
    };
    const std::vector<Case> cases = {
        {QStringLiteral("fences.txt"), fences,
         QStringLiteral("<pre><code class=\"language-text\">") + QString::fromUtf8(fences) + "</code></pre>"},
        {QStringLiteral("main.cpp"), "int main() { return a < b && c; }\n",
         QStringLiteral("<pre><code class=\"language-cpp\">int main() { return a < b && c; }\n</code></pre>")},
        {QStringLiteral("unknown.zzz"), "plain\n", QStringLiteral("<pre><code>plain\n</code></pre>")},
        {QStringLiteral("no break at end.txt"), "last",
         QStringLiteral("<pre><code class=\"language-text\">last\n</code></pre>")},
        {QStringLiteral("picture.gif"), binary, QStringLiteral("<p>(binary file, 100 bytes)</p>")},
    };
    QStringList files;
    for (const Case& c : cases)
        files << make(QStringLiteral("code/") + c.name, c.contents);
    const QString html = markdownHtml(exportTo(QStringLiteral("markdown"), QStringLiteral("code.md"), files));
    const QStringList entries = html.split(QStringLiteral("<h2>"), Qt::SkipEmptyParts);
    ASSERT_EQ(entries.size(), qsizetype(cases.size())) << Shown(html);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QString entry = entries[qsizetype(i)];
        const qsizetype headingEnd = entry.indexOf(QStringLiteral("</h2>\n"));
        EXPECT_EQ(Shown(Unescaped(entry.left(headingEnd))), Shown(c.name));
        EXPECT_EQ(Shown(Unescaped(entry.mid(headingEnd + 6).trimmed())), Shown(c.html));
    }
}

TEST_F(BatchListing, APdfThatCannotBeStartedIsReportedOnceAndNothingIsWritten) {
    const QStringList files = {make(QStringLiteral("a.txt"), "alpha\n"), make(QStringLiteral("b.txt"), "beta\n")};
    const ProgramOutcome r = run(QStringList{"--export", "pdf", "--output", "missing/listing.pdf", "--"} + files);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quillory: cannot write " + path(QStringLiteral("missing/listing.pdf")).toUtf8() +
                         ": No such file or directory\n");
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
}

// --tree: the listing begins with the tree of what it lists, in each format that takes it.
TEST_F(BatchListing, TreeBeginsTextMarkdownAndPdfListings) {
    make(QStringLiteral("code/main.c"), "int main(void) { return 0; }\n");
    make(QStringLiteral("code/lib/util.c"), QByteArray(1500, 'u'));
    make(QStringLiteral("code/lib/deep/x.h"), "x\n");
    const QString top = path(QStringLiteral("code"));
    const QString tree = QStringLiteral("[1.5K]  ") + top +
                         QStringLiteral("\n"
                                        "├── [  29]  main.c\n"
                                        "└── [1.5K]  lib\n"
                                        "    ├── [1.5K]  util.c\n"
                                        "    └── [   2]  deep\n"
                                        "        └── [   2]  x.h\n"
                                        "\n"
                                        "3 directories, 3 files\n");
    const QString heading = QStringLiteral("Tree of the listed files");
    const QStringList options{"--tree", "--no-contents", top};

    QString text =
        QString::fromUtf8(ReadTestFile(exportTo(QStringLiteral("text"), QStringLiteral("l.txt"), {}, options)));
    EXPECT_EQ(Shown(text), Shown(heading + QStringLiteral("\r\n------------------------\r\n") +
                                 QString(tree).replace(u'\n', QStringLiteral("\r\n")) +
                                 QStringLiteral("\r\nmain.c\r\n------\r\n\r\nutil.c\r\n------\r\n\r\n"
                                                "x.h\r\n---\r\n\r\n")));

    const QString markdown =
        QString::fromUtf8(ReadTestFile(exportTo(QStringLiteral("markdown"), QStringLiteral("l.md"), {}, options)));
    EXPECT_EQ(Shown(markdown), Shown(QStringLiteral("## ") + heading + QStringLiteral("\n\n```\n") + tree +
                                     QStringLiteral("```\n\n- main.c\n- util.c\n- x.h\n")));

    // In the PDF the tree is the first entry, in the outline too, its rows before the names. The
    // text as laid out keeps the columns but not the number of spaces between them.
    const QString pdf = exportTo(QStringLiteral("pdf"), QStringLiteral("l.pdf"), {}, options);
    QStringList rows;
    for (const QString& row : pageRows(pdf, 1))
        rows << row.simplified();
    QStringList expected{heading, heading};
    for (const QString& line : tree.split(u'\n', Qt::SkipEmptyParts))
        expected << line.simplified();
    expected << QStringList{"main.c", "util.c", "x.h", "Page 1 of 1"};
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(RunTool(QStringLiteral("qpdf"), {"--json", "--json-key=outlines", pdf}).contains(heading));

    // Without the option, the listing starts at its first file.
    text = QString::fromUtf8(
        ReadTestFile(exportTo(QStringLiteral("text"), QStringLiteral("l.txt"), {}, {"--no-contents", top})));
    EXPECT_TRUE(text.startsWith(QStringLiteral("main.c\r\n"))) << Shown(text);
}

} // namespace
