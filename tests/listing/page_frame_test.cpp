#include "listing/page_frame.h"
#include "listing/pdf_listing_writer.h"
#include "page_words.h"
#include "read_back.h"
#include "shown.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

using namespace quillory;

// The frame of a page as a person sees it, on a printer (read back from the printer's own PDF) and
// in a PDF file alike: the running head and the foot, the contents rows between the page's edges,
// the gutter, and the inks each part is printed in.
namespace {

struct FrameTarget {
    const char* what;
    bool printer;
};

const FrameTarget FrameTargets[] = {{"PDF file", false}, {"printer", true}};

const QString DatedName = QStringLiteral("alpha.txt");
const QString Date = QStringLiteral("2026-12-13 10:42");

// Three entries of 120 lines, with line numbers, highlighting and a table of contents, on A4: the
// contents on sheet 1, alpha.txt from sheet 2, beta.c (its first line a keyword) from sheet 3.
QString WriteFramedListing(const QTemporaryDir& dir, const FrameTarget& target) {
    QString path = dir.filePath(QString::fromLatin1(target.what).replace(u' ', u'-') + QStringLiteral(".pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    std::unique_ptr<PdfListingWriter> writer = target.printer ? std::make_unique<PdfListingWriter>(&printer)
                                                              : std::make_unique<PdfListingWriter>(path, QLocale::c());
    ListingPages::Options options;
    options.tableOfContents = true;
    options.lineNumbers = true;
    options.highlight = true;
    options.paper = ListingPages::Options::Paper::A4;
    writer->begin(options);
    for (const QString& name : {DatedName, QStringLiteral("beta.c"), QStringLiteral("gamma.txt")}) {
        writer->entryHeader(name, name == DatedName ? QDateTime::fromString(Date, QStringLiteral("yyyy-MM-dd HH:mm"))
                                                    : QDateTime());
        QString text = name == QStringLiteral("beta.c") ? QStringLiteral("return beta;\n") : QString();
        for (int line = text.isEmpty() ? 1 : 2; line <= 120; ++line)
            text += QStringLiteral("%1 line %2\n").arg(name).arg(line);
        writer->contents(text);
        writer->endEntry();
    }
    writer->finish();
    return path;
}

// The darkest pixel of `box` (points) on a sheet drawn at `dpi`: the full ink of the text there.
QColor InkIn(const QImage& sheet, const QRectF& box, qreal dpi) {
    const QRect pixels = QRectF(box.topLeft() * dpi / 72, box.bottomRight() * dpi / 72).toAlignedRect();
    QColor darkest = Qt::white;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (sheet.valid(x, y) && qGray(sheet.pixel(x, y)) < qGray(darkest.rgb()))
                darkest = sheet.pixelColor(x, y);
    return darkest;
}

QImage DrawnSheet(const QString& pdf, int sheet, int dpi, const QTemporaryDir& dir) {
    const QString prefix = dir.filePath(QStringLiteral("sheet-%1").arg(sheet));
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(sheet),
             QStringLiteral("-l"), QString::number(sheet), QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".ppm"));
}

std::string Rgb(const QColor& c) {
    return std::to_string(c.red()) + ',' + std::to_string(c.green()) + ',' + std::to_string(c.blue());
}

TEST(PageFrame, TheContentsPageAndTheListingPagesShareTheirEdgesAndFeet) {
    for (const FrameTarget& target : FrameTargets) {
        SCOPED_TRACE(target.what);
        QTemporaryDir dir;
        const QList<Sheet> sheets = Sheets(WriteFramedListing(dir, target));
        ASSERT_EQ(sheets.size(), 7); // the contents, then six pages
        const Sheet& contents = sheets[0];
        const Sheet& first = sheets[1];

        // The running head: the name at the left edge, the date at the right one.
        const QRectF head = PhraseBox(first, DatedName);
        const QRectF date = PhraseBox(first, Date);
        ASSERT_FALSE(head.isEmpty());
        ASSERT_FALSE(date.isEmpty());
        const qreal left = head.left();
        const qreal right = date.right();
        EXPECT_NEAR(PhraseBox(contents, ContentsTitle()).left(), left, 0.5);

        // Each contents row: its name from the left edge, its page number ending at the right one.
        const std::pair<QString, QString> rows[] = {{DatedName, QStringLiteral("1")},
                                                    {QStringLiteral("beta.c"), QStringLiteral("2")},
                                                    {QStringLiteral("gamma.txt"), QStringLiteral("4")}};
        QList<qreal> tops;
        for (const auto& [name, page] : rows) {
            const qsizetype at = PhraseAt(contents, name + u' ' + page);
            ASSERT_GE(at, 0) << Shown(name);
            EXPECT_NEAR(contents.words[at].box.left(), left, 0.5) << Shown(name);
            EXPECT_NEAR(contents.words[at + 1].box.right(), right, 0.5) << Shown(name);
            tops.append(contents.words[at].box.top());
        }
        // Rows of contents stand 1.2 lines apart, where listing rows follow one another.
        const qreal listingRow = PhraseBox(first, QStringLiteral("2 alpha.txt line 2")).top() -
                                 PhraseBox(first, QStringLiteral("1 alpha.txt line 1")).top();
        EXPECT_NEAR(tops[1] - tops[0], ContentsRowSpacing * listingRow, 0.02 * listingRow);
        EXPECT_NEAR(tops[2] - tops[1], tops[1] - tops[0], 0.1);

        // The feet: the contents page's at the left edge, every listing page's centred.
        const QRectF contentsFoot = PhraseBox(contents, ContentsFoot(1, 1));
        EXPECT_NEAR(contentsFoot.left(), left, 0.5);
        EXPECT_GT(contentsFoot.top(), tops.last());
        for (int page = 1; page <= 6; ++page) {
            const QRectF foot = PhraseBox(sheets[page], PageFoot(page, 6));
            ASSERT_FALSE(foot.isEmpty()) << "page " << page;
            EXPECT_NEAR(foot.center().x(), (left + right) / 2, 0.5) << "page " << page;
            EXPECT_NEAR(foot.bottom(), contentsFoot.bottom(), 0.5) << "page " << page;
        }

        // Line numbers end where the gutter does, and the contents start seven cells from the left.
        const qsizetype one = PhraseAt(first, QStringLiteral("1 alpha.txt line 1"));
        const qsizetype ten = PhraseAt(first, QStringLiteral("10 alpha.txt line 10"));
        ASSERT_GE(one, 0);
        ASSERT_GE(ten, 0);
        EXPECT_NEAR(first.words[one].box.right(), first.words[ten].box.right(), 0.1);
        const QRectF name = first.words[one + 1].box;
        EXPECT_NEAR(name.left() - left, 7 * name.width() / DatedName.size(), 0.5);
    }
}

TEST(PageFrame, MarksArePrintedInTheirGreyAndTextInItsInk) {
    constexpr int Dpi = 300;
    for (const FrameTarget& target : FrameTargets) {
        SCOPED_TRACE(target.what);
        QTemporaryDir dir;
        const QString pdf = WriteFramedListing(dir, target);
        const QList<Sheet> sheets = Sheets(pdf);
        ASSERT_GE(sheets.size(), 3);
        const QImage first = DrawnSheet(pdf, 2, Dpi, dir);
        const QImage second = DrawnSheet(pdf, 3, Dpi, dir);
        ASSERT_FALSE(first.isNull());
        ASSERT_FALSE(second.isNull());
        const auto ink = [](Ink which) {
            const HighlightRgb rgb = InkColour(which);
            return QColor(rgb.red, rgb.green, rgb.blue);
        };
        struct Part {
            const char* what;
            const QImage& image;
            QRectF box;
            QColor expected;
        };
        const Part parts[] = {
            {"the running head's name", first, PhraseBox(sheets[1], DatedName, 0), ink(MarkInk)},
            {"the running head's date", first, PhraseBox(sheets[1], Date), ink(MarkInk)},
            {"the foot", first, PhraseBox(sheets[1], PageFoot(1, 6)), ink(MarkInk)},
            {"a line number", first,
             sheets[1].words.value(PhraseAt(sheets[1], QStringLiteral("10 alpha.txt line 10"))).box, ink(MarkInk)},
            {"the heading", first, PhraseBox(sheets[1], DatedName, 1), ink(Ink(HighlightKind::Plain))},
            {"plain contents", first, PhraseBox(sheets[1], QStringLiteral("line 10")), ink(Ink(HighlightKind::Plain))},
            {"a keyword", second, PhraseBox(sheets[2], QStringLiteral("return")), ink(Ink(HighlightKind::Keyword))},
        };
        for (const Part& part : parts) {
            ASSERT_FALSE(part.box.isEmpty()) << part.what;
            const QColor seen = InkIn(part.image, part.box, Dpi);
            EXPECT_LE(qAbs(seen.red() - part.expected.red()), 12) << part.what << ": " << Rgb(seen);
            EXPECT_LE(qAbs(seen.green() - part.expected.green()), 12) << part.what << ": " << Rgb(seen);
            EXPECT_LE(qAbs(seen.blue() - part.expected.blue()), 12) << part.what << ": " << Rgb(seen);
        }
    }
}

} // namespace
