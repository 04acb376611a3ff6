/*
 * Builds small PDFs straight through PdfDocument and reads them back with qpdf's JSON output.
 * WriteDocument writes the listing sheets first and the contents sheets after them, but hands
 * finish the contents run before the listing run, so the tests can check that the page order
 * follows the runs and not the order of writing. The "qpdf" array in that JSON holds every object
 * under a key like "obj:12 0 R", plus the trailer, and Objects resolves references through it.
 * From there the tests walk the trailer to the page tree, link annotations, page labels, outline
 * and information dictionary, and compare each with what was written.
 */
#include "listing/pdf_document.h"
#include "listing/pdf_fonts.h"
#include "platform/replacing_file.h"
#include "read_back.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace quillory;

// A document made straight through PdfDocument, as qpdf reads it back: its pages in order, the
// tree of nodes above them, their links, labels, outline and information.
namespace {

// Each key becomes its own --json-key argument, so qpdf answers with only those top-level
// sections. The output is parsed as UTF-8, and if qpdf prints nothing parseable the result is an
// empty object.
QJsonObject QpdfJson(const QString& pdf, const QStringList& keys) {
    QStringList args = {QStringLiteral("--json")};
    for (const QString& key : keys)
        args << QStringLiteral("--json-key=") + key;
    return QJsonDocument::fromJson(RunTool(QStringLiteral("qpdf"), args << pdf).toUtf8()).object();
}

// The objects of a qpdf --json answer by reference ("12 0 R"), with a stream's dictionary for it.
struct Objects {
    QJsonObject all;
    // A reference such as "12 0 R" is looked up as "obj:12 0 R". A plain object keeps its
    // dictionary under "value" and a stream keeps it under "stream"/"dict". An unknown reference
    // gives an empty object, so the checks fail instead of crashing.
    QJsonObject at(const QJsonValue& reference) const {
        const QJsonObject entry = all[QStringLiteral("obj:") + reference.toString()].toObject();
        return entry.contains(QStringLiteral("value"))
                   ? entry[QStringLiteral("value")].toObject()
                   : entry[QStringLiteral("stream")][QStringLiteral("dict")].toObject();
    }
};

// Two runs of sheets as the canvas makes them: the second run written after the first, shown before it.
struct Made {
    // Holds what startSheet returned for each sheet, in the order written. The page-order test
    // compares these numbers with the object numbers of the pages qpdf lists.
    std::vector<int> contentsSheets, listingSheets;
};

// Precondition: contentsSheets must not exceed listingSheets, because contents sheet i links to
// marks.at(i), and at() throws past the end. Each listing sheet gets one mark named
// dir/file<i>.txt that refers to that sheet. The number for the shared resources is reserved
// before any sheet so every sheet can refer to it, and the object itself is written only after all
// sheets.
Made WriteDocument(const QString& path, int contentsSheets, int listingSheets, const std::vector<PdfPageLabel>& labels,
                   const QString& title) {
    Made made;
    ReplacingFile target(path);
    PdfDocument document(target);
    PdfFonts fonts;
    const int resources = document.reserve();
    document.setSheets(595.28, 841.89, resources);
    PdfSheetRun listing, contents;
    std::vector<PdfMark> marks;
    for (int i = 0; i < listingSheets; ++i) {
        made.listingSheets.push_back(document.startSheet(listing));
        marks.push_back(PdfMark{QStringLiteral("dir/file%1.txt").arg(i), i + 1, made.listingSheets.back(), 800});
        document.endSheet("0 0 m 10 10 l S\n");
    }
    for (int i = 0; i < contentsSheets; ++i) {
        made.contentsSheets.push_back(document.startSheet(contents));
        // The rectangle 10, 700, 300, 720 is what the link test expects to read back as /Rect.
        document.addLink(PdfLink{10, 700, 300, 720, marks.at(size_t(i))});
        document.endSheet("0 0 m 10 10 l S\n");
    }
    document.writeResources(resources, fonts, {});
    // Contents is listed before listing here, which is what puts the contents pages first in the
    // file even though they were written second.
    document.finish({&contents, &listing}, marks, labels, title);
    target.commit();
    return made;
}

// Each test gets a fresh temporary directory, removed with the fixture, so every case overwrites
// the same document.pdf there.
struct PdfDocumentTest : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("document.pdf"));
};

} // namespace

// The cases show how pages are grouped under the root. Each run is cut into nodes of at most 32
// pages, and one node never mixes two runs. For example, 2 contents and 70 listing sheets give
// nodes of 2, then 32, 32 and 6.
TEST_F(PdfDocumentTest, PagesComeInTheOrderOfTheRunsUnderNodesOfAtMost32) {
    const struct {
        int contents, listing;
        QList<int> nodeSizes; // the page tree's nodes under its root, in order
    } cases[] = {
        {0, 1, {1}},
        {0, 32, {32}},
        {0, 33, {32, 1}},
        {2, 70, {2, 32, 32, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.contents << " + " << c.listing);
        const Made made = WriteDocument(path, c.contents, c.listing, {}, QStringLiteral("t"));
        EXPECT_TRUE(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path})
                        .contains(QStringLiteral("No syntax or stream encoding errors")));
        const QJsonObject json = QpdfJson(path, {QStringLiteral("pages"), QStringLiteral("qpdf")});
        QList<int> pages;
        for (const QJsonValue& page : json[QStringLiteral("pages")].toArray())
            pages << page[QStringLiteral("object")].toString().section(u' ', 0, 0).toInt();
        QList<int> expected;
        for (const int sheet : made.contentsSheets)
            expected << sheet;
        for (const int sheet : made.listingSheets)
            expected << sheet;
        EXPECT_EQ(pages, expected);

        // The second element of the "qpdf" array is the object table; the first holds qpdf's
        // header information.
        const Objects objects{json[QStringLiteral("qpdf")].toArray().at(1).toObject()};
        const QJsonObject trailer =
            objects.all[QStringLiteral("trailer")].toObject()[QStringLiteral("value")].toObject();
        // Follows trailer /Root to the catalog, then its /Pages entry to the root of the page
        // tree.
        const QJsonObject root = objects.at(objects.at(trailer[QStringLiteral("/Root")])[QStringLiteral("/Pages")]);
        EXPECT_EQ(root[QStringLiteral("/Count")].toInt(), c.contents + c.listing);
        QList<int> nodeSizes;
        for (const QJsonValue& node : root[QStringLiteral("/Kids")].toArray())
            nodeSizes << objects.at(node)[QStringLiteral("/Count")].toInt();
        EXPECT_EQ(nodeSizes, c.nodeSizes);
    }
}

TEST_F(PdfDocumentTest, LinksLabelsOutlineAndTitleReadBack) {
    // Two contents sheets and three listing sheets. Labels start style r at page index 0 and style
    // D at index 2, and the title mixes non-ASCII letters with parentheses.
    WriteDocument(path, 2, 3, {{0, "r"}, {2, "D"}}, QStringLiteral("Ünïcode (title)"));
    const QJsonObject json = QpdfJson(path, {QStringLiteral("pages"), QStringLiteral("pagelabels"),
                                             QStringLiteral("outlines"), QStringLiteral("qpdf")});

    QStringList labels;
    for (const QJsonValue& label : json[QStringLiteral("pagelabels")].toArray())
        labels << QString::number(label[QStringLiteral("index")].toInt()) + u' ' +
                      label[QStringLiteral("label")][QStringLiteral("/S")].toString();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("0 /r"), QStringLiteral("2 /D")}));

    // The contents sheets link to the listing's first two sheets, which are pages 3 and 4.
    const Objects objects{json[QStringLiteral("qpdf")].toArray().at(1).toObject()};
    const QJsonArray pages = json[QStringLiteral("pages")].toArray();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QJsonArray links = objects.at(pages[i][QStringLiteral("object")])[QStringLiteral("/Annots")].toArray();
        ASSERT_EQ(links.size(), 1);
        const QJsonObject link = links[0].toObject();
        QList<double> rect;
        for (const QJsonValue& side : link[QStringLiteral("/Rect")].toArray())
            rect << side.toDouble();
        EXPECT_EQ(rect, (QList<double>{10, 700, 300, 720}));
        // The first element of /Dest is the target page's reference. Contents page i points at
        // listing page 2 + i because the two contents pages come first.
        EXPECT_EQ(link[QStringLiteral("/Dest")].toArray().at(0), pages[2 + i][QStringLiteral("object")]);
    }
    // Only the contents pages carry link annotations; the listing pages have no /Annots at all.
    EXPECT_FALSE(objects.at(pages[2][QStringLiteral("object")]).contains(QStringLiteral("/Annots")));

    QStringList outline;
    // The outline has one top-level item per directory, with each file under it. destpageposfrom1
    // is qpdf's 1-based page position, so file0 lands on page 3 after the two contents pages.
    for (const QJsonValue& item : json[QStringLiteral("outlines")].toArray()) {
        outline << item[QStringLiteral("title")].toString();
        for (const QJsonValue& kid : item[QStringLiteral("kids")].toArray())
            outline << QStringLiteral("  ") + kid[QStringLiteral("title")].toString() + u'@' +
                           QString::number(kid[QStringLiteral("destpageposfrom1")].toInt());
    }
    EXPECT_EQ(outline, (QStringList{QStringLiteral("dir"), QStringLiteral("  file0.txt@3"),
                                    QStringLiteral("  file1.txt@4"), QStringLiteral("  file2.txt@5")}));

    const QJsonObject trailer = objects.all[QStringLiteral("trailer")].toObject()[QStringLiteral("value")].toObject();
    const QJsonObject info = objects.at(trailer[QStringLiteral("/Info")]);
    // qpdf prefixes Unicode text strings with "u:". The title must therefore come back whole, with
    // its non-ASCII letters and parentheses intact.
    EXPECT_EQ(info[QStringLiteral("/Title")].toString(), QStringLiteral("u:Ünïcode (title)"));
    EXPECT_EQ(info[QStringLiteral("/Producer")].toString(), QStringLiteral("u:Quillory"));
}
