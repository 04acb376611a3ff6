/*
 * Exercises the Office writers. DocxDocument's typed paragraphs are checked as the
 * word/document.xml inside the saved zip, pulled out with interop::ZipPart. XlsxSheet's cells,
 * bold columns and fitted widths are checked through its own accessors and also by reading saved
 * books back with a Python script through interop::Python. Paragraphs() cuts the body between
 * DocStart and DocEnd, and ReadBook() turns the script's JSON into BookCells. Save failures are
 * checked as AppError numbers, and inputs of several megabytes check that nothing is lost or
 * reordered.
 */
#include "formats/docx_writer.h"
#include "formats/xlsx_writer.h"
#include "interop_support.h"
#include "platform/app_error.h"

#include <functional>
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace quillory;

namespace {

// Paragraphs() cuts between these two markers; in these expectations the section properties close
// the body.
const QByteArray DocStart = "<w:body>";
const QByteArray DocEnd = "<w:sectPr/></w:body>";
// Run properties that every bold run in the expected XML carries.
const QByteArray NameFont =
    "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\"/>";

// word/document.xml as the document saves it.
QByteArray SavedXml(DocxDocument& doc) {
    // The temporary directory lasts only until the function returns, after the part has been read
    // out of the package.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("saved.docx"));
    doc.save(target);
    return interop::ZipPart(target, QStringLiteral("word/document.xml"));
}

// The paragraphs of word/document.xml, between <w:body> and the section properties.
QByteArray Paragraphs(DocxDocument& doc) {
    const QByteArray xml = SavedXml(doc);
    // When DocStart is absent, indexOf gives -1, so from becomes 7, below DocStart's 8 characters,
    // and the check below prints the whole XML.
    const qsizetype from = xml.indexOf(DocStart) + DocStart.size();
    const qsizetype to = xml.indexOf(DocEnd);
    EXPECT_TRUE(from >= DocStart.size() && to > from) << xml.constData();
    return xml.mid(from, to - from);
}

TEST(DocxDocument, TypesParagraphsAndRuns) {
    struct Case {
        const char* what;
        std::function<void(DocxDocument&)> type;
        QByteArray paragraphs;
    };
    // Names carry their font; contents take the document's default, the fixed-pitch one.
    const QByteArray b = "<w:r><w:rPr>" + NameFont + "<w:b/><w:bCs/></w:rPr><w:t xml:space=\"preserve\">";
    const QByteArray r = "<w:r><w:t xml:space=\"preserve\">";
    const QByteArray e = "</w:t></w:r>";
    // Per the expected XML: LF CR leaves an empty paragraph between, a tab becomes <w:tab/>
    // splitting the text element, markup characters are escaped, and the six characters XML cannot
    // hold each become the three UTF-8 bytes of U+FFFD.
    const Case cases[] = {
        {"a new document is one empty paragraph", [](DocxDocument&) {}, "<w:p/>"},
        {"bold name, paragraph, plain contents",
         [](DocxDocument& d) {
             d.setBold(true);
             d.typeText(QStringLiteral("a.txt"));
             d.typeParagraph();
             d.setBold(false);
             d.typeText(QStringLiteral("abc"));
             d.typeParagraph();
             // The second break closes an empty paragraph, and the paragraph still open at the end
             // adds another <w:p/>.
             d.typeParagraph();
         },
         "<w:p>" + b + "a.txt" + e + "</w:p><w:p>" + r + "abc" + e + "</w:p><w:p/><w:p/>"},
        {"CR LF, CR and LF each start a paragraph", [](DocxDocument& d) { d.typeText(QStringLiteral("1\r\n2\r3\n4")); },
         "<w:p>" + r + "1" + e + "</w:p><w:p>" + r + "2" + e + "</w:p><w:p>" + r + "3" + e + "</w:p><w:p>" + r + "4" +
             e + "</w:p>"},
        {"a CR LF split between two pieces breaks once",
         [](DocxDocument& d) {
             // The CR ending one piece and the LF starting the next give a single break, not two.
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
        // Each case types into a fresh document, so no state carries over.
        c.type(doc);
        EXPECT_EQ(Paragraphs(doc), c.paragraphs) << c.what;
    }
}

TEST(DocxDocument, SavesAZipPackageWhateverTheNameOrReportsWhyNot) {
    QTemporaryDir dir;
    DocxDocument doc;
    doc.typeText(QStringLiteral("x"));
    // A .doc name over an existing non-zip file: the save replaces the old bytes, and the name
    // does not change the format.
    const QString target = dir.filePath(QStringLiteral("listing.doc"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an old file that is not a zip");
    old.close();
    doc.save(target);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // A zip package begins with the local file header signature PK 3 4.
    EXPECT_TRUE(saved.readAll().startsWith("PK\x03\x04"));

    try {
        // A folder that does not exist makes save throw PathNotFound instead of being created.
        doc.save(dir.filePath(QStringLiteral("missing/listing.doc")));
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), AppError::PathNotFound) << e.description().toStdString();
    }
}

TEST(DocxDocument, LongLinesAreEscapedWholeWhereverTheirCharactersFall) {
    // Five units repeated land at every offset of the writer's chunks, a surrogate pair now and
    // then split between two of them.
    const int repeats = 200000; // several mebibytes of XML in one paragraph
    DocxDocument doc;
    // a, &, an emoji of two UTF-16 units and é make five units, so 200000 repeats are a million
    // units in one run.
    doc.typeText(QString::fromUtf8("a&😀é").repeated(repeats));
    const QByteArray runs =
        "<w:p><w:r><w:t xml:space=\"preserve\">" + QByteArray("a&amp;😀é").repeated(repeats) + "</w:t></w:r></w:p>";
    EXPECT_EQ(Paragraphs(doc), runs);
}

TEST(DocxDocument, LargeDocumentsKeepEveryParagraphInOrder) {
    QTemporaryDir dir;
    DocxDocument doc;
    // Each typed line is followed by a break, which leaves a final empty paragraph, hence 3001
    // read back.
    for (int i = 0; i < 3000; ++i) { // several megabytes of XML
        doc.typeText(QString::number(i) + u' ' + QString(1000, u'x'));
        doc.typeParagraph();
    }
    const QString target = dir.filePath(QStringLiteral("large.docx"));
    doc.save(target);
    const QJsonArray paragraphs =
        interop::Python(QStringLiteral("read_docx.py"), target).object()[u"paragraphs"].toArray();
    ASSERT_EQ(paragraphs.size(), 3001);
    // Samples from the start, the middle and the last typed paragraph.
    for (int i : {0, 1047, 2999})
        EXPECT_EQ(paragraphs[i].toObject()[u"text"].toString(), QString::number(i) + u' ' + QString(1000, u'x'));
}

TEST(XlsxSheet, HoldsStringsUpToTheCellLimit) {
    XlsxSheet sheet;
    // Cells are addressed row first, then column; an unset cell reads as an empty string.
    EXPECT_EQ(sheet.cell(3, 2), QString());
    sheet.setCell(3, 2, QStringLiteral("=1+2"));
    // The text is kept as given, even when it looks like a formula.
    EXPECT_EQ(sheet.cell(3, 2), QStringLiteral("=1+2"));
    const QString full(XlsxSheet::MaxCellLength, u'a');
    sheet.setCell(1, 1, full);
    EXPECT_EQ(sheet.cell(1, 1), full);
    // The spreadsheet refuses a longer value and keeps the old one.
    EXPECT_THROW(sheet.setCell(1, 1, full + u'b'), AppError);
    EXPECT_EQ(sheet.cell(1, 1), full);
    // Row 0 is refused, and column 16385 is refused even for reading.
    EXPECT_THROW(sheet.setCell(0, 1, QStringLiteral("x")), AppError);
    EXPECT_THROW(sheet.cell(1, 16385), AppError);
}

TEST(XlsxSheet, FitsEachColumnToItsLongestLine) {
    struct Case {
        const char* what;
        QString text;
        bool bold;
        double width;
    };
    // For plain text the expected widths are one more than the longest line's character count:
    // abcd gives 5, and two emoji count as two characters, giving 3. Lines split at CR LF, CR or
    // LF alike. Bold gives 12 for ten characters.
    const Case cases[] = {
        {"one line", QStringLiteral("abcd"), false, 5},
        {"bold is wider", QStringLiteral("abcdefghij"), true, 12},
        {"the longest line counts", QStringLiteral("ab\r\nabcdefg\rabc\nabcd"), false, 8},
        {"a character beyond the BMP counts once", QString::fromUtf8("😀😀"), false, 3},
        {"capped at the format's maximum", QString(1000, u'x'), false, 255},
        {"long lines", QString(13, u'x') + QStringLiteral("\r\n") + QString(30, u'y') + u'\n' + QString(9, u'z'), false,
         31},
        {"a long line of characters beyond the BMP",
         u'a' + QString::fromUtf8("😀").repeated(40) + u'\r' + QString(39, u'b'), false, 42},
        {"the last line is the longest", QStringLiteral("ab\n") + QString(21, u'c'), false, 22},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FittedColumnWidth(c.text, c.bold), c.width) << c.what;

    XlsxSheet sheet;
    sheet.setCell(1, 1, QStringLiteral("File Name"));
    sheet.setCell(2, 1, QStringLiteral("a"));
    sheet.setCell(2, 3, QStringLiteral("abc\nabcdef"));
    // Column D: a long text of short lines, then a shorter text, then a longer line.
    sheet.setCell(1, 4, QStringLiteral("abcdefghij\nab\nab\nab"));
    sheet.setCell(2, 4, QStringLiteral("abcdefgh"));
    sheet.setCell(3, 4, QStringLiteral("abcdefghijkl"));
    sheet.setCell(4, 4, QStringLiteral("abcdefghijk"));
    // Column E: at its widest from the first cell on.
    sheet.setCell(1, 5, QString(300, u'x'));
    sheet.setCell(2, 5, QString(400, u'y'));
    // Column 1 is bold, so its width is the bold fit of its longest text, File Name.
    sheet.setColumnBold(1, true);
    // Per the expected widths, each column takes the widest fit over its cells: column D gets 13
    // from abcdefghijkl, column E is capped at 255, and the empty column 2 stays at 0.
    sheet.autofitColumns();
    EXPECT_DOUBLE_EQ(sheet.columnWidth(1), FittedColumnWidth(QStringLiteral("File Name"), true));
    EXPECT_DOUBLE_EQ(sheet.columnWidth(2), 0); // nothing in it: left as it is
    EXPECT_DOUBLE_EQ(sheet.columnWidth(3), 7);
    EXPECT_DOUBLE_EQ(sheet.columnWidth(4), 13);
    EXPECT_DOUBLE_EQ(sheet.columnWidth(5), 255);
}

// As with the docx save, a missing target folder throws PathNotFound.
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

TEST(DocxDocument, ThePackageHoldsTheWholeDocumentXmlAndTypingGoesOnAfterASave) {
    // The whole part expected around the paragraphs: the XML declaration ending in CR LF and the
    // document and body openings, then, at the end, the still-open empty paragraph and the section
    // properties.
    const QByteArray start = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                             "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                             "<w:body>";
    const QByteArray end = "<w:p/><w:sectPr/></w:body></w:document>";
    // Each paragraph is about 2 KB of XML; thousands of them fill several of the writer's blocks.
    auto type = [](DocxDocument& doc, int from, int to, QByteArray& expected) {
        for (int i = from; i < to; ++i) {
            const bool bold = i % 3 == 0;
            doc.setBold(bold);
            doc.typeText(QString::number(i) + QStringLiteral(" <&> caf\u00e9\t") + QString(1000, u'x'));
            doc.typeParagraph();
            expected += QByteArray("<w:p><w:r>") +
                        (bold ? "<w:rPr>" + NameFont + "<w:b/><w:bCs/></w:rPr>" : QByteArray()) +
                        "<w:t xml:space=\"preserve\">" + QByteArray::number(i) + " &lt;&amp;&gt; caf\xC3\xA9" +
                        "</w:t><w:tab/><w:t xml:space=\"preserve\">" + QByteArray(1000, 'x') + "</w:t></w:r></w:p>";
        }
    };
    struct Case {
        const char* what;
        int before; // paragraphs typed before a first save
        int after;  // and after it
    };
    const Case cases[] = {
        {"nothing typed", 0, 0},
        {"one paragraph", 1, 0},
        {"several mebibytes", 3000, 0},
        {"several mebibytes, saved halfway", 1500, 1500},
    };
    for (const Case& c : cases) {
        DocxDocument doc;
        QByteArray paragraphs;
        type(doc, 0, c.before, paragraphs);
        // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of XML.
        EXPECT_TRUE(SavedXml(doc) == start + paragraphs + end) << c.what;
        // Cases with nothing typed after the save stop here. The rest check that typing goes on
        // after a save and that the next save holds both halves.
        if (c.after == 0)
            continue;
        type(doc, c.before, c.before + c.after, paragraphs);
        EXPECT_TRUE(SavedXml(doc) == start + paragraphs + end) << c.what;
    }
}

// The cells of a saved book as openpyxl reads them (escapes decoded as Excel shows them).
struct BookCells {
    // Cell texts keyed by (row, column).
    std::map<std::pair<int, int>, QString> values;
    std::set<std::pair<int, int>> bold;
    // The reader's type for each cell, in reading order.
    QStringList types;
    QJsonObject widths; // the columns given a width of their own
};

BookCells ReadBook(const QString& path) {
    // read_xlsx.py prints the book as JSON: its sheets, its cells with row, column, value, bold
    // and type, and its column widths.
    const QJsonObject got = interop::Python(QStringLiteral("read_xlsx.py"), path).object();
    // Every saved book must hold exactly one sheet.
    EXPECT_EQ(got[u"sheets"].toArray().size(), 1) << path.toStdString();
    BookCells book;
    for (const auto& c : got[u"cells"].toArray()) {
        const QJsonObject cell = c.toObject();
        const std::pair<int, int> at(cell[u"row"].toInt(), cell[u"column"].toInt());
        book.values[at] = cell[u"value"].toString();
        if (cell[u"bold"].toBool())
            book.bold.insert(at);
        book.types << cell[u"type"].toString();
    }
    book.widths = got[u"widths"].toObject();
    return book;
}

TEST(XlsxSheet, ReadersSeeEveryCellAsItWasSet) {
    struct Case {
        const char* what;
        QString value;
        QString shown;
    };
    // Runs a reader would take for escapes: each is written longer, and still counts as it reads.
    const QString run = QStringLiteral("_x0041_");
    // _x0041_ is seven characters, so this is as many whole runs as fit in a cell.
    const QString runs = run.repeated(XlsxSheet::MaxCellLength / 7);
    // 6 + 3640 × (2 + 7) + 1 gives 32767 UTF-16 units, each emoji counting as two.
    const QString pairsAndRuns = QString(6, u'b') + QString(QString::fromUtf8("😀") + run).repeated(3640) + u'c';
    const Case cases[] = {
        {"plain text", QStringLiteral("abc"), QStringLiteral("abc")},
        {"spaces at both ends", QStringLiteral(" a  b "), QStringLiteral(" a  b ")},
        {"a tab first, a line feed last", QStringLiteral("\tx\n"), QStringLiteral("\tx\n")},
        {"CR LF inside, CR last", QStringLiteral("one\r\ntwo\r"), QStringLiteral("one\r\ntwo\r")},
        {"markup is text", QStringLiteral("<c r=\"A1\"> &amp; ]]>"), QStringLiteral("<c r=\"A1\"> &amp; ]]>")},
        {"a formula stays text", QStringLiteral("=SUM(1,2)"), QStringLiteral("=SUM(1,2)")},
        {"a number stays text", QStringLiteral("007"), QStringLiteral("007")},
        {"control characters", QString::fromUtf16(u"\u0001a\u001Bb\u000Bc\u007F\u0085", 8),
         QString::fromUtf16(u"\u0001a\u001Bb\u000Bc\u007F\u0085", 8)},
        {"NUL, U+FFFE and U+FFFF become U+FFFD", QString::fromUtf16(u"a\u0000b\uFFFE\uFFFF", 5),
         QString::fromUtf16(u"a\uFFFDb\uFFFD\uFFFD", 5)},
        {"lone surrogates become U+FFFD, a pair is kept", QString::fromUtf16(u"\xD800x\xDC00\xD83D\xDE00", 5),
         QString::fromUtf16(u"\uFFFDx\uFFFD\xD83D\xDE00", 5)},
        {"runs that read as escapes stay as written", QStringLiteral("_x0041_ _x00af_ _X0041_ _x0041 _x00G1_"),
         QStringLiteral("_x0041_ _x00af_ _X0041_ _x0041 _x00G1_")},
        {"runs sharing an underscore", QStringLiteral("__x0041_x0042__"), QStringLiteral("__x0041_x0042__")},
        {"beyond Latin-1", QString::fromUtf8("Grüße – 中文 “q”"), QString::fromUtf8("Grüße – 中文 “q”")},
        {"the longest cell", QString(XlsxSheet::MaxCellLength, u'a'), QString(XlsxSheet::MaxCellLength, u'a')},
        {"the longest cell, all escaped", QString(XlsxSheet::MaxCellLength, QChar(1)),
         QString(XlsxSheet::MaxCellLength, QChar(1))},
        {"a full cell of runs", runs, runs},
        {"a run ending a full cell", QString(XlsxSheet::MaxCellLength - 7, u'c') + run,
         QString(XlsxSheet::MaxCellLength - 7, u'c') + run},
        {"a full cell of pairs and runs", pairsAndRuns, pairsAndRuns},
    };
    QTemporaryDir dir;
    XlsxSheet sheet;
    int row = 0;
    // Each case goes into column B, one row per case from row 1, and all are saved in one book.
    for (const Case& c : cases)
        sheet.setCell(++row, 2, c.value);
    const QString path = dir.filePath(QStringLiteral("cells.xlsx"));
    sheet.save(path);

    const BookCells book = ReadBook(path);
    row = 0;
    for (const Case& c : cases)
        EXPECT_EQ(book.values.at({++row, 2}), c.shown) << c.what;
    // No extra cells appeared.
    EXPECT_EQ(book.values.size(), std::size(cases));
    // The reader typed every cell as s, a string, so formulas and numbers stayed text.
    EXPECT_EQ(book.types, QStringList(book.types.size(), QStringLiteral("s")));
}

TEST(XlsxSheet, ReadersSeeTheBoldColumnsAndTheFittedWidths) {
    QTemporaryDir dir;
    XlsxSheet sheet;
    sheet.setCell(1, 1, QStringLiteral("File Name"));
    sheet.setCell(2, 1, QStringLiteral("a"));
    sheet.setCell(2, 2, QStringLiteral("abc\nabcdef"));
    // Bold is set on whole columns after the cells: A and C get cells, while E is bold with no
    // cells.
    sheet.setCell(3, 3, QStringLiteral("a bold third column"));
    sheet.setCell(4, 27, QString(300, u'x'));
    sheet.setColumnBold(1, true);
    sheet.setColumnBold(3, true);
    sheet.setColumnBold(5, true); // bold, but nothing in it
    sheet.autofitColumns();
    const QString path = dir.filePath(QStringLiteral("widths.xlsx"));
    sheet.save(path);

    const BookCells book = ReadBook(path);
    // Bold reaches every cell in a bold column, and the empty bold column E adds no cell.
    EXPECT_EQ(book.bold, (std::set<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 3}}));
    // A width is stored with the cell padding added (5 pixels of a 7-pixel digit), in steps of
    // 1/256 of a character.
    const std::pair<const char16_t*, double> widths[] = {{u"A", sheet.columnWidth(1)},
                                                         {u"B", sheet.columnWidth(2)},
                                                         {u"C", sheet.columnWidth(3)},
                                                         {u"E", 8.43}, // the width of a column nobody sized
                                                         {u"AA", XlsxSheet::MaxColumnWidth}};
    // Only columns given a width are stored: A, B and C fitted, E from its bold style alone at the
    // default width, and AA, where column 27 holds 300 characters, at the cap.
    EXPECT_EQ(book.widths.size(), std::size(widths)) << QJsonDocument(book.widths).toJson().constData();
    for (const auto& [column, width] : widths) {
        const QString name = QString::fromUtf16(column);
        EXPECT_NEAR(book.widths[name].toDouble(), width + 5.0 / 7, 1.0 / 7) << name.toStdString();
    }
}

TEST(XlsxSheet, ReadersFindEveryCellInItsPlaceOnSheetsLargeAndEmpty) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.xlsx"));
    // A sheet with no cells still saves a book the reader can open.
    XlsxSheet().save(empty);
    EXPECT_TRUE(ReadBook(empty).values.empty());

    XlsxSheet sheet;
    // Each value names its own cell, so a misplaced cell shows at once: 16384 is column XFD, the
    // last, and 703 is AAA.
    std::map<std::pair<int, int>, QString> expected{{{1, 1}, QStringLiteral("A1")},
                                                    {{5, 3}, QStringLiteral("C5")},
                                                    {{2, 27}, QStringLiteral("AA2")},
                                                    {{7, 703}, QStringLiteral("AAA7")},
                                                    {{1, 16384}, QStringLiteral("XFD1")}};
    for (const auto& [at, value] : expected)
        sheet.setCell(at.first, at.second, value);
    // Setting an empty string stores no cell, so the read-back map equals expected.
    sheet.setCell(6, 2, QString()); // an empty cell is no cell
    const QString places = dir.filePath(QStringLiteral("places.xlsx"));
    sheet.save(places);
    EXPECT_EQ(ReadBook(places).values, expected);

    XlsxSheet large;
    for (int row = 1; row <= 3000; ++row) // several megabytes of XML
        large.setCell(row, 2, QString::number(row) + u' ' + QString(1000, u'x'));
    const QString path = dir.filePath(QStringLiteral("large.xlsx"));
    large.save(path);
    const BookCells book = ReadBook(path);
    // Every row came back, checked by count and three samples.
    ASSERT_EQ(book.values.size(), 3000u);
    for (int row : {1, 1047, 3000})
        EXPECT_EQ(book.values.at({row, 2}), QString::number(row) + u' ' + QString(1000, u'x'));
}

} // namespace
