/*
 * Tests the options that shape a listing: paper, orientation, pages per sheet, type size, page per
 * file, names only, line numbers and the tree, plus how Markdown keeps names and contents. Every
 * test goes through exportTo, which fails on a non-zero exit or on any message. pdfInfo and
 * pageRows turn a PDF into fields and rows, and withoutHeads strips running heads before contents
 * are compared. BatchPdfWiring runs one export per row given to INSTANTIATE_TEST_SUITE_P. It
 * checks each of the row's facts, read from the PDF by a function, against that fact's expected
 * text.
 */
#include "html_text.h"
#include "program_fixture.h"
#include "read_back.h"
#include "shown.h"
#include "test_files.h"

#include <cctype>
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

// The real program in a small tree of its own.
struct BatchListing : ProgramFixture {
    // Exports the files (names only) to `output`, expecting success.
    QString exportTo(const QString& format, const QString& output, const QStringList& files,
                     const QStringList& options = {}) const {
        // --overwrite because tests export to one name again and again. The options go before
        // "--", so no file name can be read as an option.
        const ProgramOutcome r =
            run(QStringList{"--export", format, "--output", output, "--overwrite", "--names", "name"} + options +
                QStringList{"--"} + files);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        // Any line on standard error fails, warnings included.
        EXPECT_EQ(r.err, QByteArray());
        return path(output);
    }

    static QString pdfInfo(const QString& pdf, const char* field) {
        // For "Pages:          3" the field "Pages" captures "3". A missing field gives an empty
        // string, and pdfPages then gives 0.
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
        // A line ending in a date and time, such as "main.cpp 2026-12-13 10:42", is a head;
        // removing it leaves its line break.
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
        // The Markdown file's bytes go to cmark on standard input.
        return RunTool(QStringLiteral("cmark"), {QStringLiteral("--to"), QStringLiteral("html")},
                       ReadTestFile(markdownFile));
    }
};

TEST_F(BatchListing, PagePerFileGivesEveryShortFileItsOwnPage) {
    const QStringList files = {make(QStringLiteral("a.txt"), "alpha\n"), make(QStringLiteral("b.txt"), "beta\n"),
                               make(QStringLiteral("c.txt"), "gamma\n")};
    struct Case {
        QStringList options;
        int pages;
    };
    // Three short files take one page by default and one page each with --page-per-file. Names
    // only keeps them on one page even with that option, and line numbers leave the count at
    // three.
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
    // Two pages to a sheet turn the sheet, so portrait A4 pages sit on a landscape sheet and
    // landscape pages on a portrait one. Four to a sheet keep the orientation.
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
    // Matches "Page 3" whether or not " of 20" follows.
    static const QRegularExpression PageFoot(QStringLiteral("\\bPage \\d+\\b"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const QString pdf = exportTo(QStringLiteral("pdf"), QStringLiteral("sheets.pdf"), files, c.options);
        EXPECT_EQ(Shown(pdfInfo(pdf, "Page size")), Shown(c.size));
        if (c.perSheet == 0)
            continue;
        const int sheets = pdfPages(pdf);
        // The same listing on single pages, orientation included, gives the page count to share
        // out.
        const int pages = pdfPages(exportTo(QStringLiteral("pdf"), QStringLiteral("pages.pdf"), files, c.pagesOf));
        // More pages than fit on one sheet, so the first sheet is full and shows perSheet feet.
        EXPECT_GT(pages, c.perSheet);
        // Pages divided by perSheet, rounded up: 11 pages four to a sheet make (11 + 3) / 4 = 3
        // sheets.
        EXPECT_EQ(sheets, (pages + c.perSheet - 1) / c.perSheet);
        // Every page on the first sheet keeps its own foot.
        QStringList feet;
        // The feet in the order the text is read, which must run from Page 1 to Page perSheet.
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
    // Starts at 0, so the smallest size only has to give some pages, and each later size must give
    // more than the one before.
    int before = 0;
    for (const char* size : {"6", "9", "12", "20"}) {
        SCOPED_TRACE(size);
        const int pages = pdfPages(
            exportTo(QStringLiteral("pdf"), QStringLiteral("type.pdf"), files, {"--paper", "a4", "--font-size", size}));
        EXPECT_GT(pages, before);
        before = pages;
    }
}

TEST_F(BatchListing, NamesOnlyIsALinePerName) {
    QStringList files;
    QStringList names;
    for (int i = 1; i <= 200; ++i) {
        // Three digits, so "name 010.txt" sorts after "name 009.txt" and the order given matches
        // the order by name.
        names << QStringLiteral("name %1.txt").arg(i, 3, 10, QLatin1Char('0'));
        files << make(names.last(), "x\n");
    }
    const QStringList namesOnly = {"--no-contents", "--paper", "a4"};
    const QString pdf = exportTo(QStringLiteral("pdf"), QStringLiteral("names.pdf"), files, namesOnly);
    const int pages = pdfPages(pdf);
    // A row a name: 200 names fit on four A4 pages at most.
    EXPECT_LE(pages, 4);
    EXPECT_GT(pdfPages(exportTo(QStringLiteral("pdf"), QStringLiteral("headings.pdf"), files, {"--paper", "a4"})),
              2 * pages);
    // --page-per-file changes nothing when there are no contents.
    EXPECT_EQ(pdfPages(exportTo(QStringLiteral("pdf"), QStringLiteral("per-file.pdf"), files,
                                namesOnly + QStringList{"--page-per-file"})),
              pages);
    // Below each page's head and above its foot, the names in order, one a row.
    QStringList rows;
    for (int page = 1; page <= pages; ++page) {
        const QStringList shown = pageRows(pdf, page);
        // Each page has at least its head and its foot, the first and last rows, and those are
        // left out of the names.
        ASSERT_GE(shown.size(), 2);
        EXPECT_EQ(Shown(shown.last()), Shown(QStringLiteral("Page %1 of %2").arg(page).arg(pages)));
        rows += shown.mid(1, shown.size() - 2);
    }
    // All pages together give every name in order, none lost or repeated at a page break.
    EXPECT_EQ(Shown(rows.join(u'\n')), Shown(names.join(u'\n')));
}

TEST_F(BatchListing, LineNumbersComeBeforeTheLines) {
    const QStringList files = {make(QStringLiteral("first.txt"), "alpha\nbeta\n"),
                               make(QStringLiteral("second.txt"), "gamma\r\n\r\ndelta")};
    struct Case {
        QStringList options;
        QString rows; // the contents' rows as read back, joined by "|"
    };
    // With numbers, each file counts from 1, and the empty line keeps its number 2 with nothing
    // after it.
    const std::vector<Case> cases = {
        {{}, QStringLiteral("alpha|beta|gamma|delta")},
        {{"--line-numbers"}, QStringLiteral("1 alpha|2 beta|1 gamma|2|3 delta")},
    };
    // Any run of blanks between a number and its line becomes one space.
    static const QRegularExpression Spaces(QStringLiteral("\\s+"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        // Heads are removed before the rows are read, because their names and dates are not
        // contents.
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
    // Removed first, so a failed run cannot leave the last image in place.
    QFile::remove(stem + QStringLiteral(".png"));
    RunTool(QStringLiteral("pdftoppm"), {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, stem});
    const QImage page(stem + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // A4 (8.27 x 11.69 in) or Letter (8.5 x 11 in) at 60 dots per inch.
    EXPECT_NEAR(page.width(), 505, 15);
    // A4 is 11.69 × 60 ≈ 701 pixels high and Letter 11 × 60 = 660, both within 680 ± 30.
    EXPECT_NEAR(page.height(), 680, 30);
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 500) << "the page shows next to no text";
}

TEST_F(BatchListing, MarkdownHeadingsShowTheNamesAsTheyAre) {
    // Each name holds Markdown or HTML syntax: emphasis, a heading mark, code spans, a link and an
    // image, a tag and entities.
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
    // With contents the names are h2 headings, and names only makes them list items; either way
    // cmark must render each one as the name itself.
    const std::vector<Case> cases = {
        {{}, QStringLiteral("<h2>(.*?)</h2>")},
        {{"--no-contents"}, QStringLiteral("<li>(.*?)</li>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const QString html =
            markdownHtml(exportTo(QStringLiteral("markdown"), QStringLiteral("names.md"), files, c.options));
        EXPECT_EQ(Shown(Captures(html, c.pattern).join(u'\n')), Shown(names.join(u'\n'))) << Shown(html);
        // A list appears only with names only.
        EXPECT_EQ(html.contains(QStringLiteral("<ul>")), c.options.contains(QStringLiteral("--no-contents")));
    }
}

TEST_F(BatchListing, MarkdownCodeBlocksHoldTheFilesExactly) {
    // Fences of three and four backticks, a tilde fence and an indented one: none of them may end
    // the code block early.
    const QByteArray fences = "```\nnot a fence\n````\n~~~\n    ```` indented\nend ``` `` `\n";
    // Nine header bytes, three of them NUL, plus 91 more make the 100 bytes the note reports.
    const QByteArray binary = QByteArray("GIF89a\0\0\0", 9) + QByteArray(91, '\1');
    struct Case {
        QString name;
        QByteArray contents;
        QString html; // of the entry after its heading
    };
    // The code class follows the extension, with none for an unknown one, and a file with no final
    // break still ends its block with one.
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
    // Split at each h2; the empty part before the first is skipped, so entry i starts with the
    // heading of case i.
    const QStringList entries = html.split(QStringLiteral("<h2>"), Qt::SkipEmptyParts);
    ASSERT_EQ(entries.size(), qsizetype(cases.size())) << Shown(html);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QString entry = entries[qsizetype(i)];
        const qsizetype headingEnd = entry.indexOf(QStringLiteral("</h2>\n"));
        EXPECT_EQ(Shown(Unescaped(entry.left(headingEnd))), Shown(c.name));
        // 6 is the length of "</h2>\n"; what follows the heading is the entry's block or note.
        EXPECT_EQ(Shown(Unescaped(entry.mid(headingEnd + 6).trimmed())), Shown(c.html));
    }
}

TEST_F(BatchListing, APdfThatCannotBeStartedIsReportedOnceAndNothingIsWritten) {
    const QStringList files = {make(QStringLiteral("a.txt"), "alpha\n"), make(QStringLiteral("b.txt"), "beta\n")};
    // The output's folder does not exist.
    const ProgramOutcome r = run(QStringList{"--export", "pdf", "--output", "missing/listing.pdf", "--"} + files);
    EXPECT_EQ(r.exitCode, 1);
    // One line for the whole run, not one per file.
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
    // main.c is 29 bytes, util.c 1500 bytes shown as 1.5K, and x.h 2 bytes. Each folder shows the
    // sum below it, so the top is 29 + 1500 + 2 = 1531, shown as 1.5K. The three directories are
    // code, lib and deep.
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
    // The folder is given among the options, before "--", and exportTo passes no files after it.
    const QStringList options{"--tree", "--no-contents", top};

    QString text =
        QString::fromUtf8(ReadTestFile(exportTo(QStringLiteral("text"), QStringLiteral("l.txt"), {}, options)));
    // The heading's line of dashes is 24 long, the length of "Tree of the listed files". Every
    // line ends in CR LF, and each name gets dashes as long as itself, then an empty line.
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
    // The first row is the page's head, which names the first entry, the tree. The tree's own
    // heading follows, then its rows with blanks run together.
    QStringList expected{heading, heading};
    for (const QString& line : tree.split(u'\n', Qt::SkipEmptyParts))
        expected << line.simplified();
    expected << QStringList{"main.c", "util.c", "x.h", "Page 1 of 1"};
    EXPECT_EQ(rows, expected);
    // The outline, as qpdf's JSON gives it, names the tree.
    EXPECT_TRUE(RunTool(QStringLiteral("qpdf"), {"--json", "--json-key=outlines", pdf}).contains(heading));

    // Without the option, the listing starts at its first file.
    text = QString::fromUtf8(
        ReadTestFile(exportTo(QStringLiteral("text"), QStringLiteral("l.txt"), {}, {"--no-contents", top})));
    EXPECT_TRUE(text.startsWith(QStringLiteral("main.c\r\n"))) << Shown(text);
}

// What a command line hands the PDF listing reaches its pages: a row per option, each with the
// facts of the document that show it arrived. How the pages lay each of them out is for the
// listing's own tests.
struct PdfWiringFact {
    // Named in a failure; read takes the PDF's path and returns the text compared with expected.
    const char* what;
    QString (*read)(const QString& pdf);
    QString expected;
};
struct PdfWiringRow {
    // Space-separated options, empty for the defaults.
    const char* options;
    std::vector<PdfWiringFact> facts;
};

// The three files' names, in the order they are listed.
const QStringList WiredNames = {QStringLiteral("main.cpp"), QStringLiteral("Привет.txt"), QStringLiteral("logo.png")};

// The contents' rows, joined by "|".
QString WiredContents(const QString& pdf) {
    return PdfContentLines(BatchListing::withoutHeads(PdfText(pdf)), WiredNames, true).join(u'|');
}
// The first row of the first page, its blanks run together.
QString WiredHead(const QString& pdf) {
    return BatchListing::pageRows(pdf, 1).value(0).simplified();
}
// The rows below the first page's head and above its foot.
QString WiredRows(const QString& pdf) {
    const QStringList rows = BatchListing::pageRows(pdf, 1);
    // Leaves out the head, the first row, and the foot, the last.
    return rows.mid(1, rows.size() - 2).join(u'|');
}
// "embedded" when there are fonts for the text and the headings and each is in the file.
QString WiredFonts(const QString& pdf) {
    static const QRegularExpression FontRow(
        QStringLiteral("^(\\S+)\\s.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"));
    QStringList embedded;
    for (const QString& row : RunTool(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts))
        if (const QRegularExpressionMatch m = FontRow.match(row); m.hasMatch())
            embedded << m.captured(2);
    const qsizetype fonts = embedded.size();
    embedded.removeDuplicates();
    // At least two font rows, all embedded. Otherwise it returns the count and the values seen,
    // such as "1 fonts, embedded: yes" or "3 fonts, embedded: yes no".
    return fonts >= 2 && embedded == QStringList{QStringLiteral("yes")}
               ? QStringLiteral("embedded")
               : QStringLiteral("%1 fonts, embedded: %2").arg(fonts).arg(embedded.join(u' '));
}

// BatchListing's helpers, with a row of the table as the parameter.
struct BatchPdfWiring : BatchListing, ::testing::WithParamInterface<PdfWiringRow> {};

TEST_P(BatchPdfWiring, TheOptionReachesThePages) {
    // The 16 header bytes and 1000 more make the 1016 bytes the note reports.
    const QByteArray binary = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + QByteArray(1000, 'x');
    const QStringList files = {
        make(QStringLiteral("tree/main.cpp"), "int main() {\n\treturn 0;\n}\n"),
        make(QStringLiteral("tree/Привет.txt"), "Привет, мир\r\nСъешь же ещё этих мягких булок\r\n"),
        make(QStringLiteral("tree/logo.png"), binary)};
    // A fixed time, set as each file's access and modification time, so the head's date can be
    // checked exactly.
    const qint64 when = QDateTime(QDate(2026, 12, 13), QTime(10, 42)).toSecsSinceEpoch();
    const utimbuf times{when, when};
    for (const QString& file : files)
        ASSERT_EQ(::utime(QFile::encodeName(file).constData(), &times), 0);
    // An empty options string gives no options.
    const QStringList options = QString::fromUtf8(GetParam().options).split(u' ', Qt::SkipEmptyParts);
    const QString pdf = exportTo(QStringLiteral("pdf"), QStringLiteral("wired.pdf"), files, options);
    for (const PdfWiringFact& fact : GetParam().facts)
        EXPECT_EQ(Shown(fact.read(pdf)), Shown(fact.expected)) << fact.what;
    EXPECT_FALSE(QDir(home.path()).exists(QStringLiteral(".config/Halvorn"))); // the page options stay in memory
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, BatchPdfWiring,
    ::testing::Values(
        PdfWiringRow{"",
                     {{"every line, a binary file's note", WiredContents,
                       QStringLiteral("int main() {|return 0;|}|Привет, мир|Съешь же ещё этих мягких булок|"
                                      "(binary file, 1016 bytes)")},
                      {"the running head's date", WiredHead, QStringLiteral("main.cpp 2026-12-13 10:42")},
                      {"the fonts", WiredFonts, QStringLiteral("embedded")}}},
        PdfWiringRow{"--no-contents",
                     {{"the running head's date", WiredHead, QStringLiteral("main.cpp 2026-12-13 10:42")},
                      {"a name a row", WiredRows, QStringLiteral("main.cpp|Привет.txt|logo.png")}}}),
    [](const ::testing::TestParamInfo<PdfWiringRow>& info) {
        // Test names take letters and digits only: "--no-contents" becomes "nocontents", and the
        // empty row is named Defaults.
        std::string name;
        for (const char* c = info.param.options; *c != '\0'; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name.empty() ? std::string("Defaults") : name;
    });

} // namespace
