/*
 * Tests the DOCX and XLSX writers directly. DocxDocument is driven the way a listing types into
 * it, with setBold, typeText pieces and typeParagraph. The paragraphs of its document XML are
 * compared as exact bytes, and saved packages are read back by a Python helper. XlsxSheet tests
 * cover cell bounds and the length limit, column fitting through FittedColumnWidth, and the
 * AppError with PathNotFound raised when a save targets a missing folder.
 */
#include "interop_support.h"
#include "platform/app_error.h"
#include "platform/docx_writer.h"
#include "platform/xlsx_writer.h"

#include <functional>
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// The paragraphs are expected to sit between the body start and an empty section-properties
// element just before the body closes.
const QByteArray DocStart = "<w:body>";
const QByteArray DocEnd = "<w:sectPr/></w:body>";

// The paragraphs of word/document.xml, between <w:body> and the section properties.
QByteArray Paragraphs(const DocxDocument& doc) {
    const QByteArray xml = doc.documentXml();
    const qsizetype from = xml.indexOf(DocStart) + DocStart.size();
    const qsizetype to = xml.indexOf(DocEnd);
    // If a marker is missing, indexOf gives -1, so from or to ends up out of order. This check
    // then reports the whole XML.
    EXPECT_TRUE(from >= DocStart.size() && to > from) << xml.constData();
    return xml.mid(from, to - from);
}

TEST(DocxDocument, TypesParagraphsAndRuns) {
    struct Case {
        const char* what;
        std::function<void(DocxDocument&)> type;
        QByteArray paragraphs;
    };
    // b opens a bold run, r opens a plain run and e closes either, so each expected string reads
    // as the exact run markup.
    const QByteArray b = "<w:r><w:rPr><w:b/><w:bCs/></w:rPr><w:t xml:space=\"preserve\">";
    const QByteArray r = "<w:r><w:t xml:space=\"preserve\">";
    const QByteArray e = "</w:t></w:r>";
    // Cases show the line rules: CR LF, a lone CR and LF each end a paragraph, while LF followed
    // by CR is two breaks with an empty paragraph between. A CR ending one typeText call and an LF
    // starting the next break only once, so the document must remember a trailing CR between
    // calls. A tab becomes w:tab inside the same run. Markup characters become entity references.
    // NUL, C0 controls, DEL, NEL, a lone surrogate and U+FFFF each become U+FFFD (EF BF BD).
    const Case cases[] = {
        {"a new document is one empty paragraph", [](DocxDocument&) {}, "<w:p/>"},
        {"bold name, paragraph, plain contents",
         [](DocxDocument& d) {
             d.setBold(true);
             d.typeText(QStringLiteral("a.txt"));
             d.typeParagraph();
             d.setBold(false);
             d.typeText(QStringLiteral("abc"));
             // Each typeParagraph starts a new paragraph after the current one, so three calls
             // give four paragraphs, the last two empty.
             d.typeParagraph();
             d.typeParagraph();
         },
         "<w:p>" + b + "a.txt" + e + "</w:p><w:p>" + r + "abc" + e + "</w:p><w:p/><w:p/>"},
        {"CR LF, CR and LF each start a paragraph", [](DocxDocument& d) { d.typeText(QStringLiteral("1\r\n2\r3\n4")); },
         "<w:p>" + r + "1" + e + "</w:p><w:p>" + r + "2" + e + "</w:p><w:p>" + r + "3" + e + "</w:p><w:p>" + r + "4" +
             e + "</w:p>"},
        {"a CR LF split between two pieces breaks once",
         [](DocxDocument& d) {
             d.typeText(QStringLiteral("1\r"));
             d.typeText(QStringLiteral("\n2"));
         },
         "<w:p>" + r + "1" + e + "</w:p><w:p>" + r + "2" + e + "</w:p>"},
        {"LF CR is two breaks", [](DocxDocument& d) { d.typeText(QStringLiteral("1\n\r2")); },
         "<w:p>" + r + "1" + e + "</w:p><w:p/><w:p>" + r + "2" + e + "</w:p>"},
        {"a tab stays a tab", [](DocxDocument& d) { d.typeText(QStringLiteral("a\tb\t")); },
         "<w:p>" + r + "a</w:t><w:tab/><w:t xml:space=\"preserve\">b</w:t><w:tab/></w:r></w:p>"},
        {"markup is text", [](DocxDocument& d) { d.typeText(QStringLiteral("<w:p> &amp; ]]>")); },
         "<w:p>" + r + "&lt;w:p&gt; &amp;amp; ]]&gt;" + e + "</w:p>"},
        {"characters XML cannot hold become U+FFFD",
         [](DocxDocument& d) { d.typeText(QString::fromUtf16(u"\u0000\u0001\u007F\u0085\xD800\xFFFF.", 7)); },
         "<w:p>" + r + QByteArray("\xEF\xBF\xBD").repeated(6) + "." + e + "</w:p>"},
        {"beyond Latin-1 and the BMP", [](DocxDocument& d) { d.typeText(QString::fromUtf8("中文 😀 “q”")); },
         "<w:p>" + r + QByteArray("中文 😀 “q”") + e + "</w:p>"},
    };
    for (const Case& c : cases) {
        DocxDocument doc;
        c.type(doc);
        EXPECT_EQ(Paragraphs(doc), c.paragraphs) << c.what;
    }
}

// A save replaces the old non-zip file even though the name ends in .doc, and the result starts
// with the zip local-file signature.
TEST(DocxDocument, SavesAZipPackageWhateverTheNameOrReportsWhyNot) {
    QTemporaryDir dir;
    DocxDocument doc;
    doc.typeText(QStringLiteral("x"));
    const QString target = dir.filePath(QStringLiteral("listing.doc"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an old file that is not a zip");
    old.close();
    doc.save(target);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("PK\x03\x04"));

    try {
        doc.save(dir.filePath(QStringLiteral("missing/listing.doc")));
        // Reached only if save returned without throwing.
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), AppError::PathNotFound) << e.description().toStdString();
    }
}

// Writes 3000 paragraphs and reads them back with the read_docx.py helper. The count is 3001
// because the paragraph left open after the last typeParagraph is empty. That empty paragraph is
// written as <w:p/>, so the text search for "<w:p>" finds exactly 3000. The first, a middle and
// the last paragraph are checked for order.
TEST(DocxDocument, LargeDocumentsKeepEveryParagraphInOrder) {
    QTemporaryDir dir;
    DocxDocument doc;
    for (int i = 0; i < 3000; ++i) { // several megabytes of XML
        doc.typeText(QString::number(i) + u' ' + QString(1000, u'x'));
        doc.typeParagraph();
    }
    const QString target = dir.filePath(QStringLiteral("large.docx"));
    doc.save(target);
    const QJsonArray paragraphs =
        interop::Python(QStringLiteral("read_docx.py"), target).object()[u"paragraphs"].toArray();
    ASSERT_EQ(paragraphs.size(), 3001);
    for (int i : {0, 1047, 2999})
        EXPECT_EQ(paragraphs[i].toObject()[u"text"].toString(), QString::number(i) + u' ' + QString(1000, u'x'));
    EXPECT_EQ(doc.documentXml().count("<w:p>"), 3000);
}

// Cells are addressed row then column, starting at 1. Row 0 and column 16385, past the
// spreadsheet's column limit, throw. An unset cell reads as an empty string, and a formula-looking
// value is stored and read back as plain text. A value of exactly MaxCellLength is kept, while one
// character more throws and leaves the old value.
TEST(XlsxSheet, HoldsStringsUpToTheCellLimit) {
    XlsxSheet sheet;
    EXPECT_EQ(sheet.cell(3, 2), QString());
    sheet.setCell(3, 2, QStringLiteral("=1+2"));
    EXPECT_EQ(sheet.cell(3, 2), QStringLiteral("=1+2"));
    const QString full(XlsxSheet::MaxCellLength, u'a');
    sheet.setCell(1, 1, full);
    EXPECT_EQ(sheet.cell(1, 1), full);
    // The spreadsheet refuses a longer value and keeps the old one.
    EXPECT_THROW(sheet.setCell(1, 1, full + u'b'), AppError);
    EXPECT_EQ(sheet.cell(1, 1), full);
    EXPECT_THROW(sheet.setCell(0, 1, QStringLiteral("x")), AppError);
    EXPECT_THROW(sheet.cell(1, 16385), AppError);
}

// Plain "abcd" gives 5, and only the longest line counts, so "abcdefg" gives 8. Two emoji count as
// two characters, giving 3. Bold text is wider: ten bold characters give 12. Widths never exceed
// 255.
TEST(XlsxSheet, FitsEachColumnToItsLongestLine) {
    struct Case {
        const char* what;
        QString text;
        bool bold;
        double width;
    };
    const Case cases[] = {
        {"one line", QStringLiteral("abcd"), false, 5},
        {"bold is wider", QStringLiteral("abcdefghij"), true, 12},
        {"the longest line counts", QStringLiteral("ab\r\nabcdefg\rabc\nabcd"), false, 8},
        {"a character beyond the BMP counts once", QString::fromUtf8("😀😀"), false, 3},
        {"capped at the format's maximum", QString(1000, u'x'), false, 255},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FittedColumnWidth(c.text, c.bold), c.width) << c.what;

    XlsxSheet sheet;
    sheet.setCell(1, 1, QStringLiteral("File Name"));
    sheet.setCell(2, 1, QStringLiteral("a"));
    sheet.setCell(2, 3, QStringLiteral("abc\nabcdef"));
    sheet.setColumnBold(1, true);
    // Column 1 is fitted to bold "File Name", since the column is bold and "a" is shorter. Column
    // 3 fits its longest line "abcdef" to 7, and the empty column 2 keeps width 0.
    sheet.autofitColumns();
    EXPECT_DOUBLE_EQ(sheet.columnWidth(1), FittedColumnWidth(QStringLiteral("File Name"), true));
    EXPECT_DOUBLE_EQ(sheet.columnWidth(2), 0); // nothing in it: left as it is
    EXPECT_DOUBLE_EQ(sheet.columnWidth(3), 7);
}

// Only the save is expected to fail; the sheet itself holds a valid cell.
TEST(XlsxSheet, SaveIntoAMissingFolderIsReported) {
    QTemporaryDir dir;
    XlsxSheet sheet;
    sheet.setCell(1, 1, QStringLiteral("x"));
    try {
        sheet.save(dir.filePath(QStringLiteral("missing/book.xlsx")));
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), AppError::PathNotFound) << e.description().toStdString();
    }
}

} // namespace
