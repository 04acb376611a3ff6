#include "folders/combined_list.h"
#include "interop_support.h"
#include "test_files.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>

using namespace quillory;

namespace {

struct Entry {
    const char* name;
    QByteArray bytes;
    QString text; // what a reader shows of the contents
};

// Files whose contents try to break each format, and the text a reader must show for each.
const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries{
        {"a.txt", "abc", QStringLiteral("abc")},
        {"empty.txt", "", QString()},
        {"rtf.txt", "}{\\rtf1 \\b \\par {\\*\\x}", QStringLiteral("}{\\rtf1 \\b \\par {\\*\\x}")},
        {"xml.txt", "<w:p><w:r>&amp; _x0041_ ]]> </Types>", QStringLiteral("<w:p><w:r>&amp; _x0041_ ]]> </Types>")},
        {"utf8.txt",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x80\x93 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80",
         QString::fromUtf8("Grüße – 中文 😀")},
        {"cp1252.txt",
         "\x93"
         "curly\x94 caf\xE9 \x80",
         QString::fromUtf8("“curly” café €")},
        {"formula.txt", "=SUM(1,2)", QStringLiteral("=SUM(1,2)")},
        {"lines.txt", "one\r\ntwo\tcol\r\n", QStringLiteral("one\r\ntwo\tcol\r\n")},
    };
    return entries;
}

// Control characters a document cannot hold, as the readers show them.
const QByteArray Controls("a\0b\x01"
                          "c\x1B"
                          "d",
                          7);
const QString ControlsShown = QString::fromUtf8("a\uFFFDb\uFFFDc\uFFFDd");

struct Interop : ::testing::Test {
    WindowFixture fx;
    Form1* form = nullptr;
    QStringList paths;

    void SetUp() override {
        form = &fx.load();
        form->Option4->click(); // file names
        form->Option2->click(); // and contents
        for (const Entry& e : Entries())
            paths.append(make(QString::fromLatin1(e.name), e.bytes));
        form->fileEntries.appendMany(paths);
        CorrelateListviewsWrapper(fx.ws());
    }
    QString path(const QString& name) const { return fx.dir.filePath(name); }
    QString make(const QString& name, const QByteArray& data) const { return WriteTestFile(path(name), data); }
    QString exportTo(QPushButton* button, const QString& name) {
        fx.ui.saveAnswers.push_back(path(name));
        button->click();
        EXPECT_EQ(fx.ui.boxTexts().last(), QStringLiteral("Done.")) << fx.ui.boxTexts().join(u'\n').toStdString();
        return path(name);
    }
};

// The paragraphs of the contents: every CR LF, CR or LF ends one.
QStringList ContentParagraphs(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return t.split(u'\n');
}

TEST_F(Interop, PythonDocxSeesBoldNamesAndMonospaceParagraphs) {
    // The RTF listing is read through LibreOffice's conversion to .docx, which keeps no empty
    // paragraph after the last paragraph mark and writes "_x0041_" as an escape python-docx does not
    // undo: its text is checked through plain text below, and here only where each font falls.
    const QString rtf = exportTo(form->PushButton5, QStringLiteral("listing-rtf.rtf"));
    const QString out = path(QStringLiteral("converted"));
    QDir().mkpath(out);
    interop::Convert({rtf}, QStringLiteral("docx:MS Word 2007 XML"), out);
    struct Case {
        const char* what;
        QString docx;
        QString nameFont; // names keep a proportional font; contents are in a fixed-pitch one
        bool sameText;
    };
    const Case cases[] = {
        {"Word", exportTo(form->PushButton10, QStringLiteral("listing.docx")), QStringLiteral("Times New Roman"), true},
        {"RTF", QDir(out).filePath(QStringLiteral("listing-rtf.docx")), QStringLiteral("Arial"), false},
    };

    QStringList expected;
    QList<bool> bold;
    for (const Entry& e : Entries()) {
        expected << QString::fromLatin1(e.name);
        bold << true;
        for (const QString& p : ContentParagraphs(e.text)) {
            expected << p;
            bold << false;
        }
        expected << QString();
        bold << false;
    }
    expected << QString(); // the document's last paragraph
    bold << false;
    for (const Case& c : cases) {
        const QJsonArray got =
            interop::Python(QStringLiteral("read_docx.py"), c.docx).object()[u"paragraphs"].toArray();
        QStringList texts;
        for (const auto& p : got)
            texts << p.toObject()[u"text"].toString();
        if (c.sameText)
            ASSERT_EQ(texts, expected) << c.what;
        else
            ASSERT_EQ(texts.size(), expected.size() - 1) << c.what;
        for (qsizetype i = 0; i < got.size(); ++i) {
            for (const auto& r : got[i].toObject()[u"runs"].toArray()) {
                const QJsonObject run = r.toObject();
                if (run[u"text"].toString().isEmpty())
                    continue; // an empty paragraph's run, as LibreOffice writes it
                EXPECT_EQ(run[u"bold"].toBool(false), bold[i]) << c.what << ": " << texts[i].toStdString();
                EXPECT_EQ(run[u"font"].toString(), bold[i] ? c.nameFont : QStringLiteral("Courier New"))
                    << c.what << ": " << texts[i].toStdString();
            }
        }
    }
}

TEST_F(Interop, OpenpyxlSeesTextCellsWithColumnABold) {
    const QString book = exportTo(form->PushButton1, QStringLiteral("listing.xlsx"));
    const QJsonObject got = interop::Python(QStringLiteral("read_xlsx.py"), book).object();

    EXPECT_EQ(got[u"sheets"].toArray().size(), 1);
    std::map<std::pair<int, int>, QString> cells;
    for (const auto& c : got[u"cells"].toArray()) {
        const QJsonObject cell = c.toObject();
        const int column = cell[u"column"].toInt();
        cells[{cell[u"row"].toInt(), column}] = cell[u"value"].toString();
        EXPECT_EQ(cell[u"type"].toString(), QStringLiteral("s")) << cell[u"value"].toString().toStdString();
        EXPECT_EQ(cell[u"bold"].toBool(), column == 1) << cell[u"value"].toString().toStdString();
    }
    std::map<std::pair<int, int>, QString> expected{{{1, 1}, QStringLiteral("File Name")},
                                                    {{1, 2}, QStringLiteral("File Content")}};
    int row = 2;
    for (const Entry& e : Entries()) {
        expected[{row, 1}] = QString::fromLatin1(e.name);
        if (!e.text.isEmpty())
            expected[{row, 2}] = e.text;
        ++row;
    }
    EXPECT_EQ(cells, expected);
    const QJsonObject widths = got[u"widths"].toObject();
    EXPECT_GT(widths[u"A"].toDouble(), 10);
    EXPECT_GT(widths[u"B"].toDouble(), 30);
}

TEST_F(Interop, LibreOfficeOpensEveryExportAndShowsTheText) {
    // Control characters and a binary file on top; the Word and Excel files keep the dialogs' extensions.
    make(QStringLiteral("controls.txt"), Controls);
    QByteArray binary;
    for (int i = 0; i < 512; ++i)
        binary.append(static_cast<char>(i * 7 % 256));
    make(QStringLiteral("binary.bin"), binary);
    form->fileEntries.appendMany(
        {path(QStringLiteral("controls.txt")), path(QStringLiteral("binary.bin")), path(QStringLiteral("a.txt"))});
    CorrelateListviewsWrapper(fx.ws());

    const QString rtf = exportTo(form->PushButton5, QStringLiteral("listing-rtf.rtf"));
    const QString doc = exportTo(form->PushButton10, QStringLiteral("listing-word.doc"));
    const QString xls = exportTo(form->PushButton1, QStringLiteral("listing-excel.xls"));
    const QString out = path(QStringLiteral("converted"));
    QDir().mkpath(out);
    interop::Convert({rtf, doc}, QStringLiteral("txt:Text (encoded):UTF8"), out);
    interop::Convert({xls}, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), out);

    // Text before the binary file: each entry's name, its contents and an empty line.
    QString expected;
    for (const Entry& e : Entries()) {
        expected += QString::fromLatin1(e.name) + u'\n';
        for (const QString& p : ContentParagraphs(e.text))
            expected += p + u'\n';
        expected += u'\n';
    }
    expected += QStringLiteral("controls.txt\n") + ControlsShown + QStringLiteral("\n\nbinary.bin\n");
    for (const char* name : {"listing-rtf.txt", "listing-word.txt"}) {
        const QString text = interop::ReadText(QDir(out).filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(text.startsWith(expected)) << name << "\n" << text.left(2000).toStdString();
        // The binary file's text does not swallow what follows it.
        EXPECT_TRUE(text.endsWith(QStringLiteral("\n\na.txt\nabc\n\n")) ||
                    text.endsWith(QStringLiteral("\n\na.txt\nabc\n\n\n")))
            << name << "\n"
            << text.right(200).toStdString();
    }

    const QJsonArray rows =
        interop::Python(QStringLiteral("read_csv.py"), QDir(out).filePath(QStringLiteral("listing-excel.csv"))).array();
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(Entries().size()) + 4);
    EXPECT_EQ(rows[0].toArray().toVariantList(), QVariantList({"File Name", "File Content"}));
    for (size_t i = 0; i < Entries().size(); ++i) {
        const QJsonArray row = rows[static_cast<qsizetype>(i) + 1].toArray();
        EXPECT_EQ(row[0].toString(), QString::fromLatin1(Entries()[i].name));
        QString shown = Entries()[i].text;
        EXPECT_EQ(row[1].toString(), shown.remove(u'\r')) << Entries()[i].name;
    }
    EXPECT_EQ(rows.last().toArray().toVariantList(), QVariantList({"a.txt", "abc"}));
}

} // namespace

namespace {

std::map<std::pair<int, int>, QString> ReadCells(const QString& book) {
    const QJsonObject got = interop::Python(QStringLiteral("read_xlsx.py"), book).object();
    std::map<std::pair<int, int>, QString> cells;
    for (const auto& c : got[u"cells"].toArray()) {
        const QJsonObject cell = c.toObject();
        cells[{cell[u"row"].toInt(), cell[u"column"].toInt()}] = cell[u"value"].toString();
    }
    return cells;
}

// Runs a reader takes for escapes are written escaped, and a cell holds them at the length they
// read back: a full cell of them is kept whole, with nothing to report.
TEST(XlsxInterop, NoncharactersAndAFullCellOfEscapeLikeRunsReadBackAsWritten) {
    WindowFixture fx;
    Form1& form = fx.load();
    auto make = [&](const QString& name, const QByteArray& data) { return WriteTestFile(fx.dir.filePath(name), data); };
    const QByteArray escapes = QByteArray("_x0041_").repeated(4681); // 32,767 characters
    form.fileEntries.appendMany({make(QStringLiteral("nonchar.txt"), "x\xEF\xBF\xBEy\xEF\xBF\xBFz"),
                                 make(QStringLiteral("escapes.txt"), escapes),
                                 make(QStringLiteral("after.txt"), "after")});
    CorrelateListviewsWrapper(fx.ws());
    const QString book = fx.dir.filePath(QStringLiteral("book.xlsx"));
    fx.ui.saveAnswers.push_back(book);
    form.PushButton1->click();
    EXPECT_EQ(fx.ui.boxTexts(), QStringList({QStringLiteral("Done.")}));

    const auto cells = ReadCells(book);
    EXPECT_EQ(cells.at({2, 2}), QString::fromUtf8("x\uFFFDy\uFFFDz"));
    EXPECT_TRUE(cells.at({3, 2}) == QString::fromLatin1(escapes));
    EXPECT_EQ(cells.at({4, 2}), QStringLiteral("after"));
}

// Contents longer than a cell keep exactly the characters the box says, counted as the reader
// reads them: an escape-like run is never counted at its escaped length, and a character beyond
// the BMP lying across the limit is left out whole.
TEST(XlsxInterop, ACutCellReadsBackAsTheCharactersTheBoxCounts) {
    WindowFixture fx;
    Form1& form = fx.load();
    auto make = [&](const QString& name, const QByteArray& data) { return WriteTestFile(fx.dir.filePath(name), data); };
    const QString run = QStringLiteral("_x0041_");
    const QString pairAndRun = QString::fromUtf8("😀") + run; // nine UTF-16 units
    struct Case {
        const char* name;
        QString contents;
        QString kept;
    };
    const Case cases[] = {
        // The limit falls inside a run, which is kept up to it.
        {"runs.txt", u'x' + run.repeated(5000), u'x' + run.repeated(4680) + run.left(6)},
        // 6 + 9 * 3640 = 32,766 units: the next pair would end one past the limit.
        {"pairs.txt", QString(6, u'b') + pairAndRun.repeated(3641), QString(6, u'b') + pairAndRun.repeated(3640)},
    };
    QStringList paths;
    for (const Case& c : cases)
        paths << make(QString::fromLatin1(c.name), c.contents.toUtf8());
    paths << make(QStringLiteral("after.txt"), "after");
    form.fileEntries.appendMany(paths);
    CorrelateListviewsWrapper(fx.ws());
    const QString book = fx.dir.filePath(QStringLiteral("book.xlsx"));
    fx.ui.saveAnswers.push_back(book);
    form.PushButton1->click();

    EXPECT_EQ(fx.ui.boxTexts(),
              QStringList({QStringLiteral("The contents of 2 files were cut to fit their cells, as a cell holds at "
                                          "most 32,767 characters:\r\n\r\n") +
                               paths[0] + QStringLiteral(" (first 32,767 characters kept)\r\n") + paths[1] +
                               QStringLiteral(" (first 32,766 characters kept)"),
                           QStringLiteral("Done.")}));
    // What openpyxl and LibreOffice each read from the second column, row by row.
    QStringList openpyxl, libreOffice;
    const auto cells = ReadCells(book);
    for (int row = 2; row <= 4; ++row)
        openpyxl << cells.at({row, 2});
    const QString out = fx.dir.filePath(QStringLiteral("converted"));
    QDir().mkpath(out);
    interop::Convert({book}, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), out);
    const QJsonArray rows =
        interop::Python(QStringLiteral("read_csv.py"), QDir(out).filePath(QStringLiteral("book.csv"))).array();
    for (qsizetype row = 1; row < rows.size(); ++row)
        libreOffice << rows[row].toArray()[1].toString();

    for (const auto& [reader, got] : {std::pair("openpyxl", openpyxl), std::pair("LibreOffice", libreOffice)}) {
        ASSERT_EQ(got.size(), 3) << reader;
        for (qsizetype i = 0; i < 2; ++i) {
            EXPECT_EQ(got[i].size(), cases[i].kept.size()) << reader << " " << cases[i].name;
            EXPECT_EQ(got[i].right(20), cases[i].kept.right(20)) << reader << " " << cases[i].name;
            EXPECT_TRUE(got[i] == cases[i].kept) << reader << " " << cases[i].name;
        }
        EXPECT_EQ(got[2], QStringLiteral("after")) << reader;
    }
}

} // namespace
