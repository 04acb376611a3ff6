#include "listing/pdf_listing_writer.h"
#include "page_words.h"
#include "read_back.h"
#include "shown.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QRectF>
#include <QTemporaryDir>

using namespace quillory;

// Names too long for a page, in a PDF file and on a printer (read back from the printer's own PDF):
// every word stays on its sheet, nothing covers the running head or the page number, and the
// contents are all there.
namespace {

const QString Ellipsis = QStringLiteral("\u2026");

// `word` repeated to `length` characters.
QString Repeat(const QString& word, qsizetype length) {
    return word.repeated(length / word.size() + 1).left(length);
}

// A path of `length` characters of wide capitals, in folders of 250.
QString DeepPath(qsizetype length) {
    QString path;
    while (path.size() + 251 + 10 < length)
        path += u'/' + Repeat(QStringLiteral("WM"), 250);
    return path + u'/' + Repeat(QStringLiteral("MW"), length - path.size() - 5) + QStringLiteral(".txt");
}

struct FitCase {
    const char* what;
    QString name;
    qreal fontSize;
    bool landscape;
    bool cut; // the heading is taller than a page's body
};

std::vector<FitCase> FitCases() {
    const QString fileName = Repeat(QStringLiteral("WideFileName"), 248) + QStringLiteral(".txt");
    const QString path = QStringLiteral("/srv/") + Repeat(QStringLiteral("MWorkspace"), 200) + u'/' +
                         Repeat(QStringLiteral("Module"), 89);
    return {
        {"a 252-character file name at 36 pt, landscape", fileName, 36, true, true},
        {"a 299-character path at 36 pt", path + QStringLiteral(".cpp"), 36, false, true},
        {"a 3963-character path at 9 pt", DeepPath(3963), 9, false, true},
        {"a path of a few lines at 9 pt",
         QStringLiteral("/srv/") + Repeat(QStringLiteral("Project"), 150) + QStringLiteral("/main.cpp"), 9, false,
         false},
    };
}

// Short enough for a row at 36 pt.
const QString FirstLine = QStringLiteral("alphaline");
const QString LastLine = QStringLiteral("omegaline");

void WriteListing(ListingPages& pages, const FitCase& c) {
    ListingPages::Options options;
    options.fontSize = c.fontSize;
    options.landscape = c.landscape;
    options.paper = ListingPages::Options::Paper::A4;
    pages.begin(options);
    pages.entryHeader(c.name);
    pages.contents(FirstLine + QStringLiteral("\nmiddle\n") + LastLine + u'\n');
    pages.endEntry();
    pages.finish();
}

// Two boxes that share more than a sliver: glyph boxes of adjacent lines may touch.
bool Covers(const QRectF& a, const QRectF& b) {
    const QRectF common = a.intersected(b);
    return common.width() > 1 && common.height() > 1;
}

// What a person sees on the sheets of `pdf`, for the case `c`.
void ExpectFits(const QString& pdf, const FitCase& c, const char* target) {
    SCOPED_TRACE(std::string(target) + ", " + c.what);
    const QList<Sheet> sheets = Sheets(pdf);
    ASSERT_FALSE(sheets.isEmpty());
    for (qsizetype s = 0; s < sheets.size(); ++s) {
        const Sheet& sheet = sheets[s];
        const QString foot = QStringLiteral("Page %1 of %2").arg(s + 1).arg(sheets.size());
        EXPECT_TRUE(PdfText(pdf, false, int(s) + 1).contains(foot + u'\n')) << "sheet " << s + 1;
        for (const PlacedWord& w : sheet.words)
            EXPECT_TRUE(sheet.page.contains(w.box))
                << Shown(w.text.left(40)) << " off sheet " << s + 1 << " at y " << w.box.top();
        for (qsizetype i = 0; i < sheet.words.size(); ++i)
            for (qsizetype j = i + 1; j < sheet.words.size(); ++j)
                EXPECT_FALSE(Covers(sheet.words[i].box, sheet.words[j].box))
                    << Shown(sheet.words[i].text.left(40)) << " and " << Shown(sheet.words[j].text.left(40))
                    << " overlap on sheet " << s + 1;
    }

    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(FirstLine)) << Shown(text.left(400));
    EXPECT_TRUE(text.contains(LastLine)) << Shown(text.left(400));
    EXPECT_TRUE(text.contains(QStringLiteral("\nmiddle\n")));

    // The heading's lines read back as the name, or as its start cut with "…".
    const QString joined = PdfText(pdf, false, 1).remove(u'\n');
    if (!c.cut) {
        EXPECT_TRUE(joined.contains(c.name)) << Shown(joined);
        return;
    }
    EXPECT_FALSE(joined.contains(c.name));
    qsizetype shown = c.name.size() - 1;
    while (shown > 0 && !joined.contains(c.name.left(shown) + Ellipsis))
        --shown;
    // More than the running head's short form: the heading fills the page before it is cut.
    EXPECT_GT(shown, c.name.size() / 3) << Shown(joined.left(600));
    qreal ellipsisBottom = -1;
    qreal footTop = -1;
    for (const PlacedWord& w : sheets.first().words) {
        if (w.text.size() > 1 && w.text.endsWith(Ellipsis) && c.name.contains(w.text.chopped(1)))
            ellipsisBottom = w.box.bottom();
        if (w.text == QStringLiteral("Page"))
            footTop = w.box.top();
    }
    ASSERT_GT(ellipsisBottom, 0) << "no heading line ends in the ellipsis";
    EXPECT_LT(footTop - ellipsisBottom, 0.25 * sheets.first().page.height())
        << "the heading is cut well before the foot of its page";
}

TEST(PageFit, APdfFileCutsAHeadingTallerThanAPageAndKeepsEveryLine) {
    QTemporaryDir dir;
    for (const FitCase& c : FitCases()) {
        const QString target = dir.filePath(QStringLiteral("fit.pdf"));
        PdfListingWriter writer(target);
        WriteListing(writer, c);
        ExpectFits(target, c, "PDF file");
    }
}

TEST(PageFit, APrinterCutsAHeadingTallerThanAPageAndKeepsEveryLine) {
    QTemporaryDir dir;
    for (const FitCase& c : FitCases()) {
        const QString target = dir.filePath(QStringLiteral("printed.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(target);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(c.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            PdfListingWriter writer(&printer);
            WriteListing(writer, c);
        }
        ExpectFits(target, c, "printer");
    }
}

} // namespace
