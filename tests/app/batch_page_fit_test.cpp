/*
 * Makes files whose name or path is very long, lists each to an A4 PDF with the real program
 * through the fixture's `run`, and reads the PDF back with `PdfText`, qpdf and "pdftotext -bbox".
 * `BoxedSheets` turns the bounding-box output into sheets, each holding its page rectangle and its
 * words' rectangles. The test checks that the contents are present and that the first page's
 * heading is shortened with an ellipsis. It also checks that each sheet has its "Page N of M" foot
 * and every word lies on its sheet without reaching below the foot's top.
 */
#include "program_fixture.h"
#include "read_back.h"
#include "shown.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>

// Files whose names are as long as the system allows, listed to PDF by the real program: their
// contents are on the pages, and the heading never runs over a page's foot.
namespace {

// `word` repeated to `length` characters.
QString RepeatTo(const QString& word, qsizetype length) {
    // The word is repeated once more than fits, then cut to length: "WideFileName" (12) to 248 is
    // 21 repeats, or 252 characters, cut to 248.
    return word.repeated(length / word.size() + 1).left(length);
}

struct BoxedWord {
    QString text;
    QRectF box;
};

struct BoxedSheet {
    QRectF page;
    QList<BoxedWord> words;
};

QList<BoxedSheet> BoxedSheets(const QString& pdf) {
    // Either a page, which captures width and height in groups 1 and 2, or a word, which captures
    // its box in groups 3 to 6 and its text in group 7.
    static const QRegularExpression Item(QStringLiteral(
        "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"(-?[0-9.]+)\" yMin=\"(-?[0-9.]+)\" "
        "xMax=\"(-?[0-9.]+)\" yMax=\"(-?[0-9.]+)\">([^<]*)</word>"));
    QList<BoxedSheet> sheets;
    const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    for (const QRegularExpressionMatch& m : Item.globalMatch(boxes)) {
        // A word seen before any page has no sheet to go on and is dropped.
        if (!m.captured(1).isEmpty())
            sheets.append({QRectF(0, 0, m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        else if (!sheets.isEmpty())
            sheets.last().words.append(
                {m.captured(7), QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                                       QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()))});
    }
    return sheets;
}

struct BatchPageFit : ProgramFixture {};

TEST_F(BatchPageFit, ALongNameKeepsTheContentsOnThePageAndThePageNumberInSight) {
    const QByteArray contents = "alphaline\nmiddle\nomegaline\n";

    // A name of 252 bytes, the longest most file systems take less a few.
    const QString fileName = RepeatTo(QStringLiteral("WideFileName"), 248) + QStringLiteral(".txt");
    // A path of 299 characters.
    const QString shortFolder = dir.filePath(RepeatTo(QStringLiteral("MWorkspace"), 120));
    // The length left for the name is 299, less the folder, one slash and the 4 characters of
    // ".cpp".
    const QString path299 = shortFolder + u'/' + RepeatTo(QStringLiteral("Module"), 299 - shortFolder.size() - 1 - 4) +
                            QStringLiteral(".cpp");
    // A path of 3963 bytes, in folders of 250.
    QString deep = dir.filePath(QStringLiteral("deep"));
    // Each step adds a slash and a 250-character folder, and stops while at least 20 characters
    // remain for the last name, which then fills the path to exactly 3963.
    while (deep.size() + 251 + 20 < 3963)
        deep += u'/' + RepeatTo(QStringLiteral("WM"), 250);
    const QString path3963 =
        deep + u'/' + RepeatTo(QStringLiteral("MW"), 3963 - deep.size() - 1 - 4) + QStringLiteral(".txt");
    // All three names are ASCII, so byte and character counts agree.
    ASSERT_EQ(fileName.toUtf8().size(), 252);
    ASSERT_EQ(path299.size(), 299);
    ASSERT_EQ(path3963.toUtf8().size(), 3963);

    struct Case {
        QString file;
        QStringList options;
    };
    const std::vector<Case> cases = {
        {dir.filePath(fileName),
         {QStringLiteral("--font-size"), QStringLiteral("36"), QStringLiteral("--landscape"), QStringLiteral("--names"),
          QStringLiteral("name")}},
        {path299, {QStringLiteral("--font-size"), QStringLiteral("36")}},
        {path3963, {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(WriteTestFile(c.file, contents), c.file);
        // The case stops here when the file system cannot hold the name.
        ASSERT_EQ(ReadTestFile(c.file), contents) << "the file system does not take the fixture's names";
        SCOPED_TRACE(Shown(c.options.join(u' ')) + " for a name of " + std::to_string(c.file.size()));

        const QString pdf = dir.filePath(QStringLiteral("listing.pdf"));
        const ProgramOutcome r =
            run(QStringList{QStringLiteral("--export"), QStringLiteral("pdf"), QStringLiteral("--output"), pdf,
                            QStringLiteral("--overwrite"), QStringLiteral("--paper"), QStringLiteral("a4")} +
                c.options + QStringList{QStringLiteral("--"), c.file});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(Shown(QString::fromUtf8(r.err)), "");
        EXPECT_TRUE(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf})
                        .contains(QStringLiteral("No syntax or stream encoding errors found")));

        const QString text = PdfText(pdf);
        for (const char* line : {"\nalphaline\n", "\nmiddle\n", "\nomegaline\n"})
            EXPECT_TRUE(text.contains(QLatin1String(line))) << line << " is not in\n" << Shown(text.left(300));
        // A heading too long for the line is cut and ends in "…".
        EXPECT_TRUE(PdfText(pdf, false, 1).contains(QStringLiteral("\u2026\n"))) << "no heading is cut";

        const QList<BoxedSheet> sheets = BoxedSheets(pdf);
        for (qsizetype s = 0; s < sheets.size(); ++s) {
            const QString foot = QStringLiteral("Page %1 of %2").arg(s + 1).arg(sheets.size());
            EXPECT_TRUE(PdfText(pdf, false, int(s) + 1).contains(foot + u'\n')) << Shown(foot);
            // With no "Page" word, the sheet's height stands in; with several, the last one read
            // sets the top.
            qreal footTop = sheets[s].page.height();
            for (const BoxedWord& w : sheets[s].words)
                if (w.text == QStringLiteral("Page"))
                    footTop = w.box.top();
            for (const BoxedWord& w : sheets[s].words) {
                EXPECT_TRUE(sheets[s].page.contains(w.box)) << Shown(w.text.left(30)) << " off sheet " << s + 1;
                // Only words starting above the foot are checked, so the foot's own words are not,
                // and a 1-point overlap is allowed.
                if (w.box.top() < footTop) {
                    EXPECT_LE(w.box.bottom(), footTop + 1)
                        << Shown(w.text.left(30)) << " over the foot of sheet " << s + 1;
                }
            }
        }
    }
}

} // namespace
