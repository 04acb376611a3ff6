#include "listing/pdf_listing_writer.h"
#include "read_back.h"

#include <gtest/gtest.h>
#include <memory>

#include <QDateTime>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace quillory;

// The page options of a listing as a reader finds them in the written PDF.
namespace {

QString PdfInfo(const QString& pdf, const QString& field) {
    const QRegularExpression line(u'^' + field + QStringLiteral(":\\s*(.*)$"), QRegularExpression::MultilineOption);
    return line.match(RunTool(QStringLiteral("pdfinfo"), {pdf})).captured(1).trimmed();
}

// The first row of a page as laid out, its blanks run together.
QString HeadOf(const QString& pdf, int page) {
    return PdfText(pdf, true, page).remove(u'\f').trimmed().section(u'\n', 0, 0).simplified();
}

// Each entry on a page of its own, "one line" its contents.
void WriteEntries(ListingPages& pages, const QList<std::pair<QString, QDateTime>>& entries,
                  ListingPages::Options options) {
    options.pagePerFile = true;
    pages.begin(options);
    for (const auto& [name, modified] : entries) {
        pages.entryHeader(name, modified);
        pages.contents(QStringLiteral("one line\n"));
        pages.endEntry();
    }
    pages.finish();
}

TEST(ListingPageOptions, TheHeadDatesEachPageByItsFileWhenKnown) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("dated.pdf"));
    PdfListingWriter writer(target);
    WriteEntries(writer,
                 {{QStringLiteral("dated.txt"), QDateTime(QDate(2026, 12, 13), QTime(10, 42, 59))},
                  {QStringLiteral("undated.txt"), QDateTime()}},
                 {});
    EXPECT_EQ(HeadOf(target, 1).toStdString(), "dated.txt 2026-12-13 10:42");
    EXPECT_EQ(HeadOf(target, 2).toStdString(), "undated.txt");
}

TEST(ListingPageOptions, APrinterKeepsItsPaperButTakesPagesPerSheet) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setPageOrientation(QPageLayout::Landscape);
    {
        PdfListingWriter writer(&printer);
        ListingPages::Options options;
        options.paper = ListingPages::Options::Paper::Letter; // a PDF file's choice, not the printer's
        options.pagesPerSheet = 2;
        WriteEntries(writer, {{"a.txt", {}}, {"b.txt", {}}, {"c.txt", {}}}, options);
        EXPECT_EQ(writer.pageCount(), 3);
    }
    EXPECT_EQ(PdfInfo(target, QStringLiteral("Page size")).toStdString(), "595 x 420 pts (A5)");
    EXPECT_EQ(PdfInfo(target, QStringLiteral("Pages")).toStdString(), "2");
    const QString first = PdfText(target, false, 1);
    for (const char* shown : {"a.txt", "b.txt", "Page 1", "Page 2"})
        EXPECT_TRUE(first.contains(QLatin1String(shown))) << shown;
    EXPECT_FALSE(first.contains(QStringLiteral("c.txt")));
}

// A printer cannot go back to a page: the listing is laid out once to count its pages, then printed
// with its table of contents first. On a printer and in a PDF file alike, the contents name the
// page each entry starts on, and every foot counts the pages of the whole listing.
TEST(ListingPageOptions, TheContentsAndPageCountsAreThoseOfTheWholeListing) {
    QTemporaryDir dir;
    ListingPages::Options options;
    options.tableOfContents = true;
    options.paper = ListingPages::Options::Paper::A4;
    const auto writeTo = [&options](ListingPages& pages) {
        pages.begin(options);
        for (const char* name : {"alpha.txt", "beta.c", "gamma.txt"}) {
            pages.entryHeader(QLatin1String(name));
            for (int line = 1; line <= 120; ++line)
                pages.contents(QStringLiteral("%1 line %2\n").arg(QLatin1String(name)).arg(line));
            pages.endEntry();
        }
        pages.finish();
    };
    // The contents page, then every page's foot.
    const auto shown = [](const QString& pdf) {
        QStringList rows;
        for (const QString& row : PdfText(pdf, true).split(u'\n')) {
            const QString simple = row.simplified();
            if (simple.startsWith(QStringLiteral("Contents")) || simple.startsWith(QStringLiteral("Page ")) ||
                QRegularExpression(QStringLiteral("^\\S+\\.(txt|c) \\d+$")).match(simple).hasMatch())
                rows.append(simple);
        }
        return rows.join(u'|').toStdString();
    };
    const std::string expected = "Contents|alpha.txt 1|beta.c 2|gamma.txt 4|Contents 1 of 1|Page 1 of 6|Page 2 of 6|"
                                 "Page 3 of 6|Page 4 of 6|Page 5 of 6|Page 6 of 6";
    for (const bool onPrinter : {true, false}) {
        SCOPED_TRACE(onPrinter ? "printer" : "PDF file");
        const QString target = dir.filePath(onPrinter ? QStringLiteral("printed.pdf") : QStringLiteral("file.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        printer.setPageSize(QPageSize(QPageSize::A4));
        {
            const std::unique_ptr<PdfListingWriter> writer =
                onPrinter ? std::make_unique<PdfListingWriter>(&printer) : std::make_unique<PdfListingWriter>(target);
            writeTo(*writer);
        }
        EXPECT_EQ(shown(target), expected);
    }
}

} // namespace
