/*
 * Writes listings through PdfListingWriter and checks what a reader gets back from poppler's
 * pdftotext, pdfinfo and pdffonts and from qpdf. Every listing follows the same call order: begin
 * with options, then for each entry entryHeader, contents or note, and endEntry, then finish.
 * firstEntry and reviseFirstEntry are used where a first entry is replaced before the finish. The
 * fixture's write helper can hand contents over in small pieces, so the tests also check that
 * splitting the input anywhere leaves the output unchanged. The cases cover wrapping, tabs, form
 * feeds, headings, line numbers, fonts, control and wide characters, paper size, printers, and the
 * failures of full or unwritable targets.
 */
#include "listing/pdf_listing_writer.h"
#include "listing/sheet_setup.h"
#include "platform/app_error.h"
#include "read_back.h"
#include "shown.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace quillory;

// Listings written as PDF and read back with poppler's tools, as a reader's viewer shows them.
namespace {

// With withContents false, only the header and endEntry are written, with no contents call;
// contents is then ignored.
struct Entry {
    QString name;
    QString contents;
    bool withContents = true;
};

struct PdfListing : ::testing::Test {
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    // Writes the entries; `pieceSize` > 0 hands the contents over in pieces of that many characters.
    QString write(const QList<Entry>& entries, ListingPages::Options options = {}, int pieceSize = 0,
                  const QString& name = QStringLiteral("listing.pdf")) {
        // With pieceSize 0 each entry's contents go over in a single call. Empty contents make no
        // contents call at all, because the loop does not run.
        const QString target = path(name);
        PdfListingWriter writer(target);
        writer.begin(options);
        for (const Entry& e : entries) {
            writer.entryHeader(e.name);
            if (e.withContents) {
                const int step = pieceSize > 0 ? pieceSize : int(qMax<qsizetype>(1, e.contents.size()));
                for (qsizetype at = 0; at < e.contents.size(); at += step)
                    writer.contents(e.contents.mid(at, step));
            }
            writer.endEntry();
        }
        writer.finish();
        return target;
    }

    static QString text(const QString& pdf, int page = 0, bool layout = false) { return PdfText(pdf, layout, page); }

    static QString info(const QString& pdf, const QString& field) {
        // Matches the "Field: value" line of pdfinfo's output, with each line anchored on its own.
        // A field that is missing gives an empty string.
        const QRegularExpression line(QStringLiteral("^") + field + QStringLiteral(":\\s*(.*)$"),
                                      QRegularExpression::MultilineOption);
        return line.match(RunTool(QStringLiteral("pdfinfo"), {pdf})).captured(1).trimmed();
    }

    // Returns 0 when pdfinfo reports no page count, for example when the file cannot be read.
    static int pages(const QString& pdf) { return info(pdf, QStringLiteral("Pages")).toInt(); }

    // The rows of contents a reader sees in order, as they are laid out.
    static QStringList sourceLines(const QString& plainText, const QStringList& names) {
        return PdfContentLines(plainText, names, false);
    }
};

// The long line is 40 pieces of 10 characters, 400 in all. That is too wide for one row, so it
// must be wrapped in the plain text, which needs at least two continuation marks, and yet it must
// be joined back into one line by sourceLines.
TEST_F(PdfListing, EveryNameAndEveryLineIsReadBack) {
    QString longLine;
    for (int i = 0; i < 40; ++i)
        longLine += QStringLiteral("segment%1=").arg(i, 2, 10, QLatin1Char('0'));
    const QList<Entry> entries = {
        {QStringLiteral("/home/ann/src/main.cpp"), QStringLiteral("int main() {\n\treturn 0;\n}\n")},
        {QStringLiteral("/home/ann/docs/Привет.txt"), QStringLiteral("Привет, мир\nСъешь же ещё этих мягких булок\n")},
        {QStringLiteral("греческий/αβγ.txt"), QStringLiteral("αβγ δέλτα ωμέγα\r\nΑΒΓ\r\n")},
        {QStringLiteral("long.txt"), longLine},
        {QStringLiteral("names only.txt"), QString(), false},
    };
    // The entries cover \n and \r\n line ends, Cyrillic and Greek in both names and contents, and
    // an entry with a name only.
    const QString plain = text(write(entries));
    for (const Entry& e : entries)
        EXPECT_TRUE(plain.contains(e.name)) << e.name.toStdString();
    QStringList names;
    for (const Entry& e : entries)
        names << e.name;
    const QStringList lines = sourceLines(plain, names);
    for (const QString& expected : {QStringLiteral("int main() {"), QStringLiteral("return 0;"), QStringLiteral("}"),
                                    QStringLiteral("Привет, мир"), QStringLiteral("Съешь же ещё этих мягких булок"),
                                    QStringLiteral("αβγ δέλτα ωμέγα"), QStringLiteral("ΑΒΓ"), longLine})
        EXPECT_TRUE(lines.contains(expected)) << Shown(expected) << "\n in \n" << Shown(lines.join(u'\n'));
    EXPECT_FALSE(plain.contains(longLine)) << "the long line was not wrapped";
    EXPECT_GE(plain.count(ContinuedRowMark), 2);
}

TEST_F(PdfListing, TabsExpandToEightColumns) {
    const QString pdf = write({{QStringLiteral("tabs.txt"), QStringLiteral("0123456789012345678901234567890\n"
                                                                           "a\tb\n"
                                                                           "abcdefgh\tc\n"
                                                                           "abc\t\td\n"
                                                                           "\tx\n")}});
    // Where each word starts, in cells of the ruler row, as a reader's text extraction places it.
    const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Captures each word's left and right edges and its text from pdftotext's -bbox output.
    static const QRegularExpression Word(
        QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*xMax=\"([0-9.]+)\"[^>]*>([^<]*)<"));
    QList<std::pair<QString, double>> words;
    double origin = -1;
    double cell = 1;
    // The 31-digit ruler row fixes column 0 and the width of one cell. The width is the ruler
    // word's width divided by its 31 characters.
    for (const QRegularExpressionMatch& m : Word.globalMatch(boxes)) {
        words.append({m.captured(3), m.captured(1).toDouble()});
        if (m.captured(3).startsWith(QStringLiteral("0123"))) {
            origin = m.captured(1).toDouble();
            cell = (m.captured(2).toDouble() - origin) / double(m.captured(3).size());
        }
    }
    ASSERT_GE(origin, 0) << Shown(boxes);
    // Finds the word's `occurrence`-th appearance and rounds its distance from the ruler to whole
    // cells. It records a failure and returns -1 when the word is missing.
    const auto column = [&](const QString& word, int occurrence = 0) {
        for (const auto& [text, x] : words)
            if (text == word && occurrence-- == 0)
                return qRound((x - origin) / cell);
        ADD_FAILURE() << "no word " << Shown(word) << " in\n" << Shown(boxes);
        return -1;
    };
    // Worked stops: after "a" the tab goes to column 8. After the 8 letters of "abcdefgh" it goes
    // to 16, since a tab always moves forward. In "abc" two tabs go 3 to 8, then 8 to 16. A
    // leading tab goes 0 to 8.
    EXPECT_EQ(column(QStringLiteral("b")), 8);
    EXPECT_EQ(column(QStringLiteral("c")), 16);
    EXPECT_EQ(column(QStringLiteral("d")), 16);
    EXPECT_EQ(column(QStringLiteral("x")), 8);
}

TEST_F(PdfListing, EveryFontIsEmbeddedAndMapsBackToText) {
    const QString pdf = write({{QStringLiteral("fonts/Ωμέγα.txt"), QStringLiteral("mono Ж λ\n")}});
    const QStringList rows = RunTool(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts);
    // pdffonts prints one row per font: name, type, encoding, then the emb, sub and uni columns,
    // then the object and generation numbers. Group 2 is emb and group 4 is uni; header and rule
    // rows do not match and are skipped.
    static const QRegularExpression Row(
        QStringLiteral("^(\\S+)\\s.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"));
    QStringList fonts;
    for (const QString& row : rows) {
        const QRegularExpressionMatch m = Row.match(row);
        if (!m.hasMatch())
            continue;
        fonts << m.captured(1);
        EXPECT_EQ(Shown(m.captured(2)), "yes") << "not embedded: " << Shown(row);
        EXPECT_EQ(Shown(m.captured(4)), "yes") << "no text mapping: " << Shown(row);
    }
    // The name and the contents use different faces, a bold one and a monospaced one, so at least
    // two fonts must be embedded, each with a map back to Unicode.
    EXPECT_GE(fonts.size(), 2) << Shown(rows.join(u'\n'));
    EXPECT_TRUE(fonts.join(u' ').contains(QStringLiteral("DejaVuSansMono"))) << Shown(fonts.join(u' '));
    EXPECT_TRUE(fonts.join(u' ').contains(QStringLiteral("DejaVuSans-Bold"))) << Shown(fonts.join(u' '));
}

TEST_F(PdfListing, PagesFollowFormFeedsAndPagePerFile) {
    struct Case {
        const char* what;
        QList<Entry> entries;
        bool pagePerFile;
        int pages;
    };
    const QList<Entry> three = {{QStringLiteral("a.txt"), QStringLiteral("alpha\n")},
                                {QStringLiteral("b.txt"), QStringLiteral("beta\n")},
                                {QStringLiteral("c.txt"), QStringLiteral("gamma\n")}};
    const QList<Entry> threeNames = {{QStringLiteral("a.txt"), QString(), false},
                                     {QStringLiteral("b.txt"), QString(), false},
                                     {QStringLiteral("c.txt"), QString(), false}};
    // Form feeds only ever move the following text to a new page. A form feed before any text,
    // several in a row, or one at the very end of a file, even with another file after it, never
    // makes an empty page. A listing with no entries still has one page.
    const std::vector<Case> cases = {
        {"three short files", three, false, 1},
        {"three short files, page per file", three, true, 3},
        {"three names, page per file", threeNames, true, 3},
        {"no entries", {}, false, 1},
        {"a form feed between lines", {{QStringLiteral("ff.txt"), QStringLiteral("one\n\ftwo\n")}}, false, 2},
        {"a form feed inside a line", {{QStringLiteral("ff.txt"), QStringLiteral("one\ftwo\n")}}, false, 2},
        {"two form feeds", {{QStringLiteral("ff.txt"), QStringLiteral("one\n\fpage two\n\fpage three\n")}}, false, 3},
        {"form feeds in a row", {{QStringLiteral("ff.txt"), QStringLiteral("one\n\f\f\ftwo\n")}}, false, 2},
        {"a form feed before any line", {{QStringLiteral("ff.txt"), QStringLiteral("\fone\n")}}, false, 1},
        {"a form feed before the first line of a later file",
         {three[0], {QStringLiteral("ff.txt"), QStringLiteral("\fone\n")}},
         false,
         1},
        {"a form feed at the end", {{QStringLiteral("ff.txt"), QStringLiteral("one\n\f")}, three[0]}, false, 1},
    };
    for (const Case& c : cases) {
        ListingPages::Options options;
        options.pagePerFile = c.pagePerFile;
        EXPECT_EQ(pages(write(c.entries, options)), c.pages) << c.what;
    }
}

TEST_F(PdfListing, AFormFeedMovesTheRestOfTheFileToTheNextPage) {
    const QString pdf = write({{QStringLiteral("ff.txt"), QStringLiteral("first page\n\fsecond page\n")}});
    // Page 1 ends at the form feed and page 2 holds the rest; pages here are numbered from 1.
    EXPECT_TRUE(text(pdf, 1).contains(QStringLiteral("first page")));
    EXPECT_FALSE(text(pdf, 1).contains(QStringLiteral("second page")));
    EXPECT_TRUE(text(pdf, 2).contains(QStringLiteral("second page")));
}

TEST_F(PdfListing, EveryPageIsHeadedByItsEntryAndNumbered) {
    // 200 lines are enough to spread the first file over at least two pages, so the second file
    // begins on a third page or later.
    QString many;
    for (int i = 1; i <= 200; ++i)
        many += QStringLiteral("first line %1\n").arg(i);
    const QString pdf = write({{QStringLiteral("first.txt"), many},
                               {QStringLiteral("second.txt"), QStringLiteral("second line 1\nsecond line 2\n")}});
    const int count = pages(pdf);
    ASSERT_GE(count, 3);
    for (int page = 1; page <= count; ++page) {
        const QString shown = text(pdf, page);
        // The first line pdftotext gives for each page must be the name of the entry the page
        // shows. A page is judged to belong to first.txt if any "first line" row appears on it.
        const QString head = shown.section(u'\n', 0, 0);
        const QString expected =
            shown.contains(QStringLiteral("first line")) ? QStringLiteral("first.txt") : QStringLiteral("second.txt");
        EXPECT_EQ(Shown(head), Shown(expected)) << "page " << page;
        EXPECT_TRUE(shown.contains(QStringLiteral("Page %1 of %2\n").arg(page).arg(count))) << "page " << page << ":\n"
                                                                                            << Shown(shown);
    }
    EXPECT_TRUE(text(pdf, count).contains(QStringLiteral("second line 2")));
}

TEST_F(PdfListing, AHeadingIsNeverLeftAloneAtTheFootOfAPage) {
    // How many rows fit on a page under one heading.
    QString probe;
    for (int i = 1; i <= 300; ++i)
        probe += QStringLiteral("row %1\n").arg(i);
    // Counts the rows of a page under a single heading from a 300-row file's first page. The cases
    // below are measured against this capacity, so they do not depend on the paper or the font
    // size.
    const QString probeText =
        text(write({{QStringLiteral("probe.txt"), probe}}, {}, 0, QStringLiteral("probe.pdf")), 1);
    const int capacity = int(probeText.count(QRegularExpression(QStringLiteral("(^|\\n)row \\d+"))));
    ASSERT_GT(capacity, 20);

    struct Case {
        int firstRows;
        int secondHeadingPage;
    };
    // With one or two rows left under the first file, the second heading goes to page 2 together
    // with its first line. With seven rows left it stays on page 1. In every case the first file's
    // last row stays on page 1.
    for (const Case& c : {Case{capacity - 1, 2}, Case{capacity - 2, 2}, Case{capacity - 7, 1}}) {
        QString first;
        for (int i = 1; i <= c.firstRows; ++i)
            first += QStringLiteral("first %1\n").arg(i);
        const QString pdf = write({{QStringLiteral("first.txt"), first},
                                   {QStringLiteral("second.txt"), QStringLiteral("second 1\nsecond 2\nsecond 3\n")}});
        const QString page1 = text(pdf, 1);
        EXPECT_TRUE(page1.contains(QStringLiteral("first %1\n").arg(c.firstRows))) << Shown(page1);
        EXPECT_EQ(page1.contains(QStringLiteral("second.txt")), c.secondHeadingPage == 1)
            << c.firstRows << " rows before";
        EXPECT_EQ(text(pdf, c.secondHeadingPage).contains(QStringLiteral("second 1")), true)
            << c.firstRows << " rows before";
    }
}

TEST_F(PdfListing, LineNumbersCountSourceLinesNotRows) {
    QString longLine;
    for (int i = 0; i < 30; ++i)
        longLine += QStringLiteral("word%1_").arg(i);
    ListingPages::Options options;
    options.lineNumbers = true;
    // Five source lines: "alpha", the long line, an empty line, "delta" ended by a lone \r, and
    // "last" with no line end at all. The long line is about 200 characters, so it must wrap.
    const QString pdf = write({{QStringLiteral("numbered.txt"),
                                QStringLiteral("alpha\r\n") + longLine + QStringLiteral("\r\n\r\ndelta\rlast")}},
                              options);
    const QStringList rows = text(pdf, 1, true).split(u'\n');
    // The text group is optional, so the empty line's number matches with empty text.
    static const QRegularExpression Numbered(QStringLiteral("^\\s*(\\d+)(\\s+(.*))?$"));
    QList<int> numbers;
    QStringList numberedText;
    int continued = 0;
    for (const QString& row : rows) {
        // Continued rows start with the mark and carry no number, so they are counted apart and
        // never numbered.
        if (row.trimmed().startsWith(ContinuedRowMark)) {
            ++continued;
            continue;
        }
        const QRegularExpressionMatch m = Numbered.match(row);
        if (m.hasMatch()) {
            numbers << m.captured(1).toInt();
            numberedText << m.captured(3).trimmed();
        }
    }
    EXPECT_EQ(numbers, QList<int>({1, 2, 3, 4, 5})) << Shown(rows.join(u'\n'));
    // Each numbered row must hold only the start of its line. The long line's first row is at
    // least 21 characters of its prefix, and the empty line shows as nothing between two bars.
    EXPECT_EQ(Shown(numberedText.join(u'|')),
              Shown(QStringLiteral("alpha|") + numberedText.value(1) + QStringLiteral("||delta|last")));
    EXPECT_TRUE(longLine.startsWith(numberedText.value(1)) && numberedText.value(1).size() > 20);
    EXPECT_GE(continued, 1);
}

TEST_F(PdfListing, PiecesMaySplitLinesLineBreaksAndCharactersAnywhere) {
    // The contents mix \r\n, lone \r and \n line ends, a tab, two characters outside the BMP that
    // take UTF-16 surrogate pairs, and a form feed inside a line. Pieces of 1 to 4 characters
    // split every one of these pairs somewhere.
    const QString contents =
        QStringLiteral("one\r\ntwo\rthree\n\tfour \U0001D400 \U0001F600 five\r\n\r\nsix Ж\fseven\r");
    ListingPages::Options options;
    options.lineNumbers = true;
    const QString whole =
        text(write({{QStringLiteral("split.txt"), contents}}, options, 0, QStringLiteral("whole.pdf")), 0, true);
    // Page 0 reads every page here: "seven" lies after the form feed, on the second page.
    EXPECT_TRUE(whole.contains(QStringLiteral("seven")));
    for (const int pieceSize : {1, 2, 3, 4}) {
        const QString name = QStringLiteral("pieces%1.pdf").arg(pieceSize);
        const QString split = text(write({{QStringLiteral("split.txt"), contents}}, options, pieceSize, name), 0, true);
        EXPECT_EQ(Shown(split), Shown(whole)) << "pieces of " << pieceSize;
    }
    // Seven lines: the form feed ends the page inside line 6, which goes on as a continued row.
    static const QRegularExpression Number(QStringLiteral("(?:^|\\n) *(\\d+)(?= |\\n|$)"));
    // Takes a number only where it starts a row and is followed by a space, a line end or the end
    // of the text. Continued rows start with the mark, so they add no number.
    QList<int> numbers;
    for (const QRegularExpressionMatch& m : Number.globalMatch(whole))
        numbers << m.captured(1).toInt();
    EXPECT_EQ(numbers, QList<int>({1, 2, 3, 4, 5, 6})) << Shown(whole);
}

TEST_F(PdfListing, ALineLongerThanManyPagesIsWrappedWhole) {
    // About 120000 characters with no line end, handed over in pieces of 65536, so a piece
    // boundary falls inside the line.
    QString line;
    line.reserve(120000);
    for (int i = 0; line.size() < 120000; ++i)
        line += QString::number(i) + u',';
    const QString pdf = write({{QStringLiteral("one line.csv"), line}}, {}, 65536);
    ASSERT_GE(pages(pdf), 10);
    const QStringList lines = sourceLines(text(pdf), {QStringLiteral("one line.csv")});
    // However many pages the line covers, sourceLines must join its rows back into exactly one
    // line equal to the input.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0] == line) << "read back " << lines[0].size() << " of " << line.size() << " characters";
}

// In contents a control shows as the placeholder; in a name, by its code, so the name reads as what it is.
TEST_F(PdfListing, ControlCharactersShowAsPlaceholdersInContentsAndByTheirCodesInNames) {
    // The literals are split after each \x escape because a hex escape would otherwise also take
    // the hex digits b, c, d and e that follow it. In contents, each control, including NEL and
    // the line separator, shows as U+FFFD; in the name, \x01 reads as <U+0001>. Zero width space
    // and U+FEFF disappear, and wide characters must not push "then after" out of place.
    const QString pdf = write({{QStringLiteral("ctl\x01name.txt"), QStringLiteral("a\x01"
                                                                                  "b\x1b[0mc\x7f"
                                                                                  "d\x0b"
                                                                                  "e\u0085f\u2028g\n"
                                                                                  "wide 漢字テスト then after\n"
                                                                                  "zero\u200Bwidth\uFEFFgone\n")}});
    const QString shown = text(pdf);
    EXPECT_TRUE(shown.contains(QStringLiteral("a\uFFFDb\uFFFD[0mc\uFFFDd\uFFFDe\uFFFDf\uFFFDg"))) << Shown(shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("ctl<U+0001>name.txt"))) << Shown(shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("then after"))) << Shown(shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("zerowidthgone"))) << Shown(shown);
    // Neither U+2028 nor U+0085 starts a new line or page, so everything stays on one page.
    EXPECT_EQ(pages(pdf), 1);
}

TEST_F(PdfListing, CharactersTheListingFontLacksComeFromAFallbackOrShowAsAPlaceholder) {
    // Chinese and Japanese come from the fallback font the program's packages bring. No font has
    // U+0378 (unassigned) or U+1E8D0 (a Mende Kikakui combining mark): each shows as the
    // placeholder in a cell of its own, in a name or in a line of contents.
    const QString pdf =
        write({{QStringLiteral("odd\u0378name.txt"), QStringLiteral("a\u0378b\nx") + QString::fromUcs4(U"\U0001E8D0") +
                                                         QStringLiteral("y\n中文内容 日本語のテキスト\n")}});
    const QString shown = text(pdf);
    for (const QString& words :
         {QStringLiteral("odd\uFFFDname.txt"), QStringLiteral("a\uFFFDb"), QStringLiteral("x\uFFFDy"),
          QStringLiteral("中文内容"), QStringLiteral("日本語のテキスト")})
        EXPECT_TRUE(shown.contains(words)) << Shown(words) << " in\n" << Shown(shown);
}

// Rows are more than 80 and fewer than 160 columns wide. 80 ideographs or full-width letters take
// 160 columns, so they need one continued row, while combining accents and zero width spaces add
// no width. 170 Latin letters also need exactly one continued row.
TEST_F(PdfListing, WideCharactersTakeTwoColumnsAndMarksNone) {
    // The grid is over 80 and under 160 columns wide: how many rows a line of 80 characters takes
    // tells how many columns each one fills.
    struct Case {
        const char* what;
        QString line;
        int continuedRows;
    };
    const std::vector<Case> cases = {
        {"latin letters", QString(80, u'a'), 0},
        {"ideographs", QString(80, QChar(0x6F22)), 1},
        {"full-width letters", QString(80, QChar(0xFF21)), 1},
        {"letters with combining accents", QStringLiteral("e\u0301").repeated(80), 0},
        {"letters with zero width spaces", QStringLiteral("b\u200B").repeated(80), 0},
        {"more latin letters than fit", QString(170, u'a'), 1},
    };
    for (const Case& c : cases) {
        const QString shown = text(write({{QStringLiteral("wide.txt"), c.line + u'\n'}}));
        EXPECT_EQ(shown.count(ContinuedRowMark), c.continuedRows) << c.what << ":\n" << Shown(shown);
    }
}

TEST_F(PdfListing, ALetterAndItsCombiningMarkReadBackAsOneCharacter) {
    const QString shown = text(
        write({{QStringLiteral("marks.txt"), QStringLiteral("Cafe\u0301 na\u0308ive \u0391\u0301 \u0418\u0306\n")}}));
    // Each letter followed by its combining mark must read back as the precomposed character.
    EXPECT_TRUE(shown.contains(QStringLiteral("Caf\u00E9 n\u00E4ive \u0386 \u0419"))) << Shown(shown);
}

TEST_F(PdfListing, AFullDiskFailsAsDiskFull) {
    PdfListingWriter writer(QStringLiteral("/dev/full"));
    int number = 0;
    try {
        writer.begin({});
        writer.entryHeader(QStringLiteral("a.txt"));
        // Writes 25000 characters, so the writer has data to send to /dev/full. If nothing is
        // thrown, `number` stays 0 and the check fails.
        writer.contents(QStringLiteral("text\n").repeated(5000));
        writer.endEntry();
        writer.finish();
    } catch (const AppError& e) {
        number = e.number();
    }
    EXPECT_EQ(number, AppError::DiskFull);
}

TEST_F(PdfListing, ANoteStandsInForTheContents) {
    const QString target = path(QStringLiteral("note.pdf"));
    PdfListingWriter writer(target);
    writer.begin({});
    writer.entryHeader(QStringLiteral("logo.png"));
    // The note is written in place of contents and reads back as the entry's only content line.
    writer.note(QStringLiteral("(binary file, 48213 bytes)"));
    writer.endEntry();
    writer.entryHeader(QStringLiteral("after.txt"));
    writer.contents(QStringLiteral("text\n"));
    writer.endEntry();
    writer.finish();
    const QStringList lines = sourceLines(text(target), {QStringLiteral("logo.png"), QStringLiteral("after.txt")});
    EXPECT_EQ(Shown(lines.join(u'|')), "(binary file, 48213 bytes)|text");
}

TEST_F(PdfListing, AnUnwritableTargetFailsAtTheStart) {
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    struct Case {
        QString target;
        int number;
    };
    // A path whose directory does not exist fails with PathNotFound. A directory given as the
    // target fails with PathFileAccess. Either way begin throws, before any entry.
    const std::vector<Case> cases = {
        {path(QStringLiteral("missing/listing.pdf")), AppError::PathNotFound},
        {path(QStringLiteral("folder")), AppError::PathFileAccess},
    };
    for (const Case& c : cases) {
        PdfListingWriter writer(c.target);
        int number = 0;
        try {
            writer.begin({});
        } catch (const AppError& e) {
            number = e.number();
        }
        EXPECT_EQ(number, c.number) << Shown(c.target);
    }
}

TEST_F(PdfListing, PaperFollowsTheLocale) {
    struct Case {
        QLocale locale;
        bool letter;
        QString paper;
    };
    // Letter paper follows the locale's country: the United States, Canada and Puerto Rico get
    // letter, while Britain, Germany and the C locale get A4. pdfinfo ends its page size with the
    // paper's name in parentheses.
    const std::vector<Case> cases = {
        {QLocale(QLocale::English, QLocale::UnitedStates), true, QStringLiteral("(letter)")},
        {QLocale(QLocale::French, QLocale::Canada), true, QStringLiteral("(letter)")},
        {QLocale(QLocale::Spanish, QLocale::PuertoRico), true, QStringLiteral("(letter)")},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), false, QStringLiteral("(A4)")},
        {QLocale(QLocale::German, QLocale::Germany), false, QStringLiteral("(A4)")},
        {QLocale::c(), false, QStringLiteral("(A4)")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UsesLetterPaper(c.locale), c.letter) << Shown(c.locale.name());
        const QString target = path(QStringLiteral("paper.pdf"));
        PdfListingWriter writer(target, c.locale);
        // An empty listing, begin and then finish, is enough to fix the page size.
        writer.begin({});
        writer.finish();
        EXPECT_TRUE(info(target, QStringLiteral("Page size")).endsWith(c.paper)) << Shown(c.locale.name());
    }
}

TEST_F(PdfListing, APrinterGetsTheSameListingOnItsOwnPaper) {
    const QString target = path(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    printer.setPageSize(QPageSize(QPageSize::A5));
    {
        // Given a printer, the writer uses the printer's paper, here A5, instead of choosing one
        // from a locale. The title option becomes the document's Title.
        PdfListingWriter writer(&printer);
        ListingPages::Options options;
        options.title = QStringLiteral("Printed listing");
        writer.begin(options);
        writer.entryHeader(QStringLiteral("printed.txt"));
        writer.contents(QStringLiteral("on the printer\n"));
        writer.endEntry();
        writer.finish();
        EXPECT_EQ(writer.pageCount(), 1);
    }
    EXPECT_TRUE(info(target, QStringLiteral("Page size")).endsWith(QStringLiteral("(A5)")));
    EXPECT_EQ(Shown(info(target, QStringLiteral("Title"))), "Printed listing");
    EXPECT_EQ(Shown(sourceLines(text(target), {QStringLiteral("printed.txt")}).join(u'|')), "on the printer");
}

// A first entry revised before the finish (the tree of a stopped listing) reads as if it had been
// written so from the start: its old rows are gone, and the pages after it, their numbers, the
// contents and the outline follow the new one, on a file and on a printer alike.
QStringList OutlineTitles(const QString& pdf) {
    // Returns each top-level outline item as title@page, with the page numbered from 1 as qpdf
    // reports it.
    const QJsonObject json =
        QJsonDocument::fromJson(
            RunTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), pdf})
                .toUtf8())
            .object();
    QStringList titles;
    for (const QJsonValue& item : json[QStringLiteral("outlines")].toArray())
        titles << item.toObject()[QStringLiteral("title")].toString() + u'@' +
                      QString::number(item.toObject()[QStringLiteral("destpageposfrom1")].toInt());
    return titles;
}

// Makes `count` rows of tree drawing, one per file, numbered from 1.
QString TreeLines(int count) {
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("├── [  12]  drawn-file-%1.txt\n").arg(i);
    return text;
}

TEST_F(PdfListing, ARevisedFirstEntryReadsAsIfWrittenSoFromTheStart) {
    const QString heading = QStringLiteral("Tree of the listed files");
    // 150 rows run past two pages, while 3 rows fit on one. The first entry can therefore change
    // the page count of everything after it.
    const QString longFirst = TreeLines(150); // more than two pages
    const QString shortFirst = TreeLines(3);
    QString longContents;
    for (int i = 1; i <= 120; ++i)
        longContents += QStringLiteral("line %1 of the long file\n").arg(i);
    const QList<Entry> entries = {{QStringLiteral("a.txt"), QStringLiteral("alpha\n")},
                                  {QStringLiteral("long.txt"), longContents},
                                  {QStringLiteral("c.txt"), QStringLiteral("gamma\n")}};

    // `printer`: laid out on a printer printing to a file.
    auto write = [&](const QString& name, const ListingPages::Options& options, bool printer, const QString& first,
                     const QString& revised) {
        const QString target = path(name);
        QPrinter paper(QPrinter::HighResolution);
        paper.setOutputFormat(QPrinter::PdfFormat);
        paper.setOutputFileName(target);
        // A printer is created even when unused, so both paths have the same shape. With a file
        // target the C locale fixes A4.
        std::unique_ptr<PdfListingWriter> writer = printer ? std::make_unique<PdfListingWriter>(&paper)
                                                           : std::make_unique<PdfListingWriter>(target, QLocale::c());
        writer->begin(options);
        // The first entry is written long or short, then the three entries follow, and then it is
        // revised just before finish.
        writer->firstEntry(heading, first);
        for (const Entry& e : entries) {
            writer->entryHeader(e.name);
            writer->contents(e.contents);
            writer->endEntry();
        }
        writer->reviseFirstEntry(revised);
        writer->finish();
        return std::make_pair(target, writer->pageCount());
    };

    struct Case {
        const char* label;
        bool printer;
        bool tableOfContents;
        int pagesPerSheet;
        bool pagePerFile;
        bool highlight;
    };
    const Case cases[] = {
        {"one page a sheet", false, false, 1, false, false},
        {"with contents pages", false, true, 1, false, false},
        {"two pages a sheet, a page per file", false, true, 2, true, false},
        {"four pages a sheet, highlighted", false, false, 4, false, true},
        {"on a printer", true, false, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ListingPages::Options options;
        options.tableOfContents = c.tableOfContents;
        options.pagesPerSheet = c.pagesPerSheet;
        options.pagePerFile = c.pagePerFile;
        options.highlight = c.highlight;
        // "revised" starts long and is revised short, "direct" is short throughout, and "kept" is
        // revised to what it already was.
        const auto [revised, revisedPages] =
            write(QStringLiteral("revised.pdf"), options, c.printer, longFirst, shortFirst);
        const auto [direct, directPages] =
            write(QStringLiteral("direct.pdf"), options, c.printer, shortFirst, shortFirst);
        const auto [kept, keptPages] = write(QStringLiteral("kept.pdf"), options, c.printer, longFirst, longFirst);

        const QString plain = text(revised);
        EXPECT_TRUE(plain.contains(QStringLiteral("drawn-file-3.txt")));
        EXPECT_FALSE(plain.contains(QStringLiteral("drawn-file-4.txt")));
        // The revised document must match the direct one in its text, its page count and its
        // outline. It must also be shorter than the kept one, so no row of the old long entry
        // survives.
        EXPECT_EQ(Shown(plain), Shown(text(direct)));
        EXPECT_EQ(revisedPages, directPages);
        EXPECT_EQ(pages(revised), pages(direct));
        EXPECT_LT(revisedPages, keptPages);
        // Every page's foot counts the pages the document holds.
        EXPECT_TRUE(plain.contains(QStringLiteral("Page %1 of %1").arg(revisedPages)));
        // No page foot may still count the kept version's total.
        EXPECT_FALSE(plain.contains(QStringLiteral(" of %1\n").arg(keptPages)));
        if (!c.printer) {
            // Only the file target is read for its outline; the printer case checks text and page
            // counts only.
            EXPECT_EQ(OutlineTitles(revised), OutlineTitles(direct));
            EXPECT_TRUE(OutlineTitles(revised).value(0).startsWith(heading + u'@'));
        }
        RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), revised});
        // Nothing is left beside the target.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".quillory-")),
                  QStringList());
        // Unrevised, the first contents stay whole.
        EXPECT_TRUE(text(kept).contains(QStringLiteral("drawn-file-150.txt")));
    }
}

} // namespace
