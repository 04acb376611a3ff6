/*
 * Exports PDFs with the real program and checks colour and the contents page. exportPdf runs the
 * program with names and A4 paper fixed. colouredPixels draws the first page at 60 dots per inch
 * with pdftoppm and counts pixels whose channels differ by more than 60. One test compares a
 * listing with and without --highlight. The other finds the page each file starts on by that
 * page's foot and looks for the same number on the file's contents row.
 */
#include "program_fixture.h"
#include "read_back.h"
#include "test_files.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// --highlight and --toc, read back from the PDF the real program writes.
namespace {

struct BatchHighlightToc : ProgramFixture {

    QString exportPdf(const QString& output, const QStringList& files, const QStringList& options) const {
        const ProgramOutcome r =
            run(QStringList{"--export", "pdf", "--output", dir.filePath(output), "--names", "name", "--paper", "a4"} +
                options + QStringList{"--"} + files);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return dir.filePath(output);
    }

    // Pixels of the first page whose red, green and blue differ clearly: black and grey text have none.
    int colouredPixels(const QString& pdf) const {
        // -singlefile writes stem.png, with no page number in its name, beside the PDF.
        const QString stem = dir.filePath(QFileInfo(pdf).completeBaseName());
        RunTool(QStringLiteral("pdftoppm"), {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, stem});
        const QImage page(stem + QStringLiteral(".png"));
        EXPECT_FALSE(page.isNull());
        int coloured = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb p = page.pixel(x, y);
                // A grey such as (90, 90, 90) has a spread of 0; a red such as (200, 40, 40) has
                // 160 and is counted.
                const int spread = std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
                coloured += spread > 60 ? 1 : 0;
            }
        return coloured;
    }
};

TEST_F(BatchHighlightToc, HighlightColoursCodeOnlyWhenAsked) {
    const QString file = make(QStringLiteral("main.c"), "#include <stdio.h>\n"
                                                        "/* the answer, printed */\n"
                                                        "int main(void) {\n"
                                                        "    return printf(\"%d\\n\", 42) < 0;\n"
                                                        "}\n");
    const QString plain = exportPdf(QStringLiteral("plain.pdf"), {file}, {});
    const QString coloured = exportPdf(QStringLiteral("coloured.pdf"), {file}, {"--highlight"});
    EXPECT_EQ(colouredPixels(plain), 0);
    // More than 20 such pixels, so a stray one does not pass for highlighting.
    EXPECT_GT(colouredPixels(coloured), 20);
    // The colours change nothing a reader copies out.
    EXPECT_EQ(PdfText(coloured).toStdString(), PdfText(plain).toStdString());
    EXPECT_TRUE(PdfText(coloured).contains(QStringLiteral("return printf(\"%d\\n\", 42) < 0;")));
}

// The contents page names every file with the number at the foot of the page its first line is on.
TEST_F(BatchHighlightToc, TocListsEachFileWithThePageItStartsOn) {
    QStringList files;
    for (int f = 1; f <= 3; ++f) {
        QByteArray text;
        for (int i = 1; i <= 150; ++i)
            text += "line " + QByteArray::number(i) + " of file " + QByteArray::number(f) + '\n';
        files << make(QStringLiteral("file%1.txt").arg(f), text);
    }
    const QString plain = exportPdf(QStringLiteral("plain.pdf"), files, {});
    // Without --toc, the first page holds no contents row for file2.txt.
    EXPECT_FALSE(PdfText(plain, true, 1).contains(QStringLiteral("file2.txt")));

    const QString pdf = exportPdf(QStringLiteral("toc.pdf"), files, {"--toc"});
    const QString contents = PdfText(pdf, true, 1);
    static const QRegularExpression Foot(QStringLiteral("^\\s*Page (\\d+) of \\d+\\s*$"),
                                         QRegularExpression::MultilineOption);
    // Pages are counted by the form feeds in the whole text.
    const int pages = PdfText(pdf).count(u'\f');
    const QString firstLinePattern = QStringLiteral("^\\s*line 1 of file %1\\s*$");
    for (int f = 1; f <= 3; ++f) {
        SCOPED_TRACE(f);
        QString startFoot;
        // Searches from page 2, since the contents take page 1, and stops at the first page that
        // holds the file's first line.
        for (int page = 2; page <= pages && startFoot.isEmpty(); ++page)
            if (const QString text = PdfText(pdf, true, page);
                text.contains(QRegularExpression(firstLinePattern.arg(f), QRegularExpression::MultilineOption)))
                startFoot = Foot.match(text).captured(1);
        ASSERT_FALSE(startFoot.isEmpty()) << "its first line is on no page after the contents";
        // The last number on the contents row that names the file: for "file2.txt ... 4" it
        // captures 4.
        const QRegularExpression row(QStringLiteral("^.*file%1\\.txt.*\\b(\\d+)\\s*$").arg(f),
                                     QRegularExpression::MultilineOption);
        EXPECT_EQ(row.match(contents).captured(1).toStdString(), startFoot.toStdString()) << contents.toStdString();
    }
}

} // namespace
