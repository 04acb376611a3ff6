/*
 * Tests how a listing PDF can be navigated: its outline, its table of contents, the links on that
 * table, its page labels and its sheet layout. Each test builds a listing through the fixture's
 * write, which drives PdfListingWriter with begin, then entryHeader, contents and endEntry for
 * each entry, then finish. It then reads the file back with pdfinfo, pdftotext and qpdf's JSON
 * output. Every content line is a unique word from LineOf, so the first sheet holding an entry's
 * first word is the sheet where that entry starts. Each write in a test reuses the same file in
 * the fixture's temporary folder, so a later write replaces the earlier one.
 */
#include "listing/pdf_listing_writer.h"
#include "read_back.h"
#include "shown.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace quillory;

// The ways a reader finds their way around a listing PDF: its bookmarks, the table of contents and
// its links, the page numbers and sheets. All read back with qpdf and poppler's tools.
namespace {

// Entry `entry`'s line `line` (from 1): one word found nowhere else in the listing.
QString LineOf(int entry, int line) {
    return QStringLiteral("e%1l%2").arg(entry).arg(line, 4, 10, QLatin1Char('0'));
}

// An entry as the tests feed it to the writer: the name given to entryHeader, and how many LineOf
// lines form its contents.
struct NavigationEntry {
    QString name;
    // With zero lines, write never calls contents for the entry; it gets only entryHeader and
    // endEntry.
    int lines = 0; // none: a name without contents
};

// A word as pdftotext -bbox places it, in points from the sheet's top left.
struct Word {
    QString text;
    QRectF box;
};

// Fixture that writes listings into a fresh temporary folder and reads them back with external
// tools.
struct PdfNavigation : ::testing::Test {
    QTemporaryDir dir;

    // Entry i (counted from 0) gets the text LineOf(i, 1)…LineOf(i, lines), one per line, each
    // ending in a newline. The returned path is the same on every call, so each call overwrites
    // the file the last one wrote.
    QString write(const QList<NavigationEntry>& entries, const ListingPages::Options& options = {}) {
        const QString target = dir.filePath(QStringLiteral("navigation.pdf"));
        PdfListingWriter writer(target);
        writer.begin(options);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            writer.entryHeader(entries[i].name);
            QString text;
            for (int line = 1; line <= entries[i].lines; ++line)
                text += LineOf(int(i), line) + u'\n';
            // Empty text means an entry with zero lines. Skipping contents for it is how name-only
            // entries are written.
            if (!text.isEmpty())
                writer.contents(text);
            writer.endEntry();
        }
        writer.finish();
        return target;
    }

    // The sheet count comes from pdfinfo's "Pages:" line. If that line is missing, the empty
    // capture converts to 0.
    static int sheetCount(const QString& pdf) {
        static const QRegularExpression Pages(QStringLiteral("^Pages:\\s*(\\d+)$"),
                                              QRegularExpression::MultilineOption);
        return Pages.match(RunTool(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
    }

    // The text of every sheet, in order.
    static QStringList sheetTexts(const QString& pdf) {
        // pdftotext ends each page with a form feed, so splitting leaves one empty string after
        // the last sheet. That string is dropped here.
        QStringList sheets = PdfText(pdf).split(u'\f');
        if (!sheets.isEmpty() && sheets.last().isEmpty())
            sheets.removeLast();
        // Cross-checks the split against pdfinfo, so a missing or extra form feed shows up as a
        // failure here and not as a shifted sheet number later.
        EXPECT_EQ(sheets.size(), sheetCount(pdf));
        return sheets;
    }

    // The first sheet (from 1) whose text has `needle`; 0 for none.
    static int sheetWith(const QStringList& sheets, const QString& needle) {
        // Linear search; a needle found on several sheets yields the earliest one.
        for (qsizetype i = 0; i < sheets.size(); ++i)
            if (sheets[i].contains(needle))
                return int(i) + 1;
        return 0;
    }

    // Asks qpdf for only the given top-level JSON keys, e.g. "--json --json-key=outlines
    // file.pdf". Output that is not a JSON object parses to an empty object.
    static QJsonObject qpdfJson(const QString& pdf, const QStringList& keys) {
        QStringList args = {QStringLiteral("--json")};
        for (const QString& key : keys)
            args << QStringLiteral("--json-key=") + key;
        return QJsonDocument::fromJson(RunTool(QStringLiteral("qpdf"), args << pdf).toUtf8()).object();
    }

    // The outline as a reader's sidebar shows it: a row per item, indented by depth, with the
    // sheet it opens.
    static QStringList outlineRows(const QJsonArray& items, int depth = 0) {
        QStringList rows;
        for (const QJsonValue& value : items) {
            const QJsonObject item = value.toObject();
            // A row is the title indented two spaces per level, then "@" and the 1-based sheet the
            // item opens. For example, "app" at depth 1 opening sheet 3 gives "  app@3".
            rows << QString(2 * depth, u' ') + item[QStringLiteral("title")].toString() + u'@' +
                        QString::number(item[QStringLiteral("destpageposfrom1")].toInt());
            // Children follow their parent right away (depth first), which matches the
            // top-to-bottom order of a fully expanded sidebar.
            rows << outlineRows(item[QStringLiteral("kids")].toArray(), depth + 1);
        }
        return rows;
    }

    // The placed words of one sheet, with pdftotext limited to that sheet through -f and -l and
    // writing to standard output ("-").
    static QList<Word> words(const QString& pdf, int sheet) {
        static const QRegularExpression Placed(QStringLiteral(
            "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
        const QString boxes = RunTool(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(sheet),
                                       QStringLiteral("-l"), QString::number(sheet), pdf, QStringLiteral("-")});
        QList<Word> found;
        // Captures 1–4 are xMin, yMin, xMax and yMax, which form the corners of the box; capture 5
        // is the word's text.
        for (const QRegularExpressionMatch& m : Placed.globalMatch(boxes))
            found.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        return found;
    }

    // The count of contents pages, from the foot of the first: "Contents 1 of K".
    static int contentsPages(const QStringList& sheets) {
        static const QRegularExpression Foot(QStringLiteral("Contents 1 of (\\d+)"));
        // Reads only the first sheet. Its foot already states the total count, so the other
        // contents sheets need not be scanned.
        return sheets.isEmpty() ? 0 : Foot.match(sheets.first()).captured(1).toInt();
    }
};

// Entries that each fill more than a page, so every one starts on a sheet of its own.
QList<NavigationEntry> Long(const QStringList& names) {
    QList<NavigationEntry> entries;
    for (const QString& name : names)
        entries.append({name, 90});
    return entries;
}

// Many entries of uneven lengths, more than one page of contents can list.
QList<NavigationEntry> Many(int count = 70) {
    QList<NavigationEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({QStringLiteral("/work/proj/part%1/unit%2.cpp").arg(i / 10).arg(i, 2, 10, QLatin1Char('0')),
                        (i * 23) % 60 + 1});
    return entries;
}

// The expected outline is written as titles paired with the entry whose start sheet they should
// open. Start sheets are measured from the PDF itself, so the test does not depend on how many
// lines fit on a page.
TEST_F(PdfNavigation, TheOutlineNestsPathsByFolderAndOpensTheSheetEachEntryStartsOn) {
    struct Row {
        QString title; // indented by depth
        QString opens; // the entry whose first sheet it opens
    };
    struct Case {
        const char* what;
        QStringList names;
        QList<Row> outline;
    };
    // These paths share "/src" and differ under it, giving nested folder rows beneath a single top
    // row.
    const QString main = QStringLiteral("/src/app/main.cpp"), strings = QStringLiteral("/src/app/util/strings.cpp"),
                  header = QStringLiteral("/src/app/util/strings.h"), core = QStringLiteral("/src/lib/core.cpp");
    const QString xlib = QStringLiteral("/usr/include/X11/Xlib.h"),
                  shape = QStringLiteral("/usr/include/X11/extensions/shape.h"),
                  sync = QStringLiteral("/usr/include/X11/extensions/sync.h");
    // The cases cover several patterns. A shared leading folder chain collapses into one top row,
    // as with "/usr/include/X11". A folder row opens the sheet of its first entry. Names without a
    // slash stay flat, in listing order. Relative paths with no common folder give one top row for
    // each folder.
    const std::vector<Case> cases = {
        {"two folders and a subfolder",
         {main, strings, header, core},
         {{QStringLiteral("/src"), main},
          {QStringLiteral("  app"), main},
          {QStringLiteral("    main.cpp"), main},
          {QStringLiteral("    util"), strings},
          {QStringLiteral("      strings.cpp"), strings},
          {QStringLiteral("      strings.h"), header},
          {QStringLiteral("  lib"), core},
          {QStringLiteral("    core.cpp"), core}}},
        {"a deep folder shared by all",
         {xlib, shape, sync},
         {{QStringLiteral("/usr/include/X11"), xlib},
          {QStringLiteral("  Xlib.h"), xlib},
          {QStringLiteral("  extensions"), shape},
          {QStringLiteral("    shape.h"), shape},
          {QStringLiteral("    sync.h"), sync}}},
        {"plain names, in the listing's order",
         {QStringLiteral("readme.txt"), QStringLiteral("Makefile"), QStringLiteral("a.txt")},
         {{QStringLiteral("readme.txt"), QStringLiteral("readme.txt")},
          {QStringLiteral("Makefile"), QStringLiteral("Makefile")},
          {QStringLiteral("a.txt"), QStringLiteral("a.txt")}}},
        {"one path",
         {QStringLiteral("/home/ann/notes.txt")},
         {{QStringLiteral("/home/ann"), QStringLiteral("/home/ann/notes.txt")},
          {QStringLiteral("  notes.txt"), QStringLiteral("/home/ann/notes.txt")}}},
        {"relative paths in one folder",
         {QStringLiteral("docs/guide.md"), QStringLiteral("docs/img/logo.svg")},
         {{QStringLiteral("docs"), QStringLiteral("docs/guide.md")},
          {QStringLiteral("  guide.md"), QStringLiteral("docs/guide.md")},
          {QStringLiteral("  img"), QStringLiteral("docs/img/logo.svg")},
          {QStringLiteral("    logo.svg"), QStringLiteral("docs/img/logo.svg")}}},
        {"relative paths sharing no folder",
         {QStringLiteral("docs/guide.md"), QStringLiteral("src/main.c")},
         {{QStringLiteral("docs"), QStringLiteral("docs/guide.md")},
          {QStringLiteral("  guide.md"), QStringLiteral("docs/guide.md")},
          {QStringLiteral("src"), QStringLiteral("src/main.c")},
          {QStringLiteral("  main.c"), QStringLiteral("src/main.c")}}},
    };
    for (const Case& c : cases) {
        // Long entries keep each entry on sheets of its own, so each outline item's target sheet
        // is distinct and measurable.
        const QString pdf = write(Long(c.names));
        const QStringList sheets = sheetTexts(pdf);
        std::map<QString, int> starts;
        for (qsizetype i = 0; i < c.names.size(); ++i) {
            // An entry starts on the sheet holding its first line's word; 0 means the word was not
            // found.
            starts[c.names[i]] = sheetWith(sheets, LineOf(int(i), 1));
            // Entry i (from 0) must start beyond sheet i. A start of 0 fails this, and so does an
            // entry sharing the sheet of an earlier one.
            ASSERT_GT(starts[c.names[i]], i) << c.what << ": entries share a sheet, the fixture cannot tell them apart";
        }
        QStringList expected;
        for (const Row& row : c.outline)
            expected << row.title + u'@' + QString::number(starts[row.opens]);
        const QStringList shown =
            outlineRows(qpdfJson(pdf, {QStringLiteral("outlines")})[QStringLiteral("outlines")].toArray());
        // Joining the rows with newlines compares the whole outline at once, so order, nesting and
        // target sheets are checked together.
        EXPECT_EQ(Shown(shown.join(u'\n')), Shown(expected.join(u'\n'))) << c.what;
    }
}

// The outline's objects as qpdf reads them back.
struct OutlineObjects {
    QJsonObject objects;

    // Looks up the referenced object's dictionary. An unknown reference, or a value that is not a
    // string, yields an empty object.
    QJsonObject at(const QJsonValue& reference) const {
        return objects[QStringLiteral("obj:") + reference.toString()][QStringLiteral("value")].toObject();
    }

    QJsonObject root() const {
        const QJsonObject trailer = objects[QStringLiteral("trailer")][QStringLiteral("value")].toObject();
        // Follows the trailer's /Root to the catalog, then the catalog's /Outlines to the
        // outline's root dictionary.
        return at(at(trailer[QStringLiteral("/Root")])[QStringLiteral("/Outlines")]);
    }

    // The rows opening `item` shows, by the outline's own marks: every child, and the rows of each
    // child whose /Count marks it open (positive).
    int rowsWhenOpen(const QJsonObject& item) const {
        int rows = 0;
        // Walks the sibling chain from /First through each /Next. The loop stops once /Next is
        // absent, because the value then is no longer a reference string.
        for (QJsonValue kid = item[QStringLiteral("/First")]; kid.isString(); kid = at(kid)[QStringLiteral("/Next")]) {
            const QJsonObject child = at(kid);
            // Each child counts as one row, plus its own rows only when it is open. For example,
            // "/src" with closed children "app" and "lib" shows 1+1 = 2 rows.
            rows += 1 + (child[QStringLiteral("/Count")].toInt() > 0 ? rowsWhenOpen(child) : 0);
        }
        return rows;
    }

    // Every item's title and /Count (0 when it has none), depth first; each count checked against
    // the rows it stands for.
    void collect(const QJsonObject& parent, QStringList& counts) const {
        for (QJsonValue kid = parent[QStringLiteral("/First")]; kid.isString();
             kid = at(kid)[QStringLiteral("/Next")]) {
            const QJsonObject item = at(kid);
            const QString title =
                item[QStringLiteral("/Title")].toString().remove(QRegularExpression(QStringLiteral("^u:")));
            const int count = item[QStringLiteral("/Count")].toInt();
            counts << title + u' ' + QString::number(count);
            // A closed item's /Count is negative, but its size still equals the rows it would show
            // when opened, hence the abs.
            EXPECT_EQ(std::abs(count), rowsWhenOpen(item)) << Shown(title);
            // A /Count of 0 must go with having no children at all, and any item with children
            // must carry a nonzero /Count.
            EXPECT_EQ(count == 0, !item.contains(QStringLiteral("/First"))) << Shown(title);
            collect(item, counts);
        }
    }
};

TEST_F(PdfNavigation, EachOutlineCountIsTheRowsItsItemShows) {
    struct Case {
        const char* what;
        QStringList names;
        // For example, in the second case: docs, guide.md, img, src and main.c make 5. The closed
        // "img" hides logo.svg.
        int rootCount;      // the top items and the rows the open ones show
        QStringList counts; // title and /Count, depth first: open items positive, closed ones negative
    };
    const std::vector<Case> cases = {
        {"a shared folder open over closed subfolders",
         {QStringLiteral("/src/app/main.cpp"), QStringLiteral("/src/app/util/strings.cpp"),
          QStringLiteral("/src/app/util/strings.h"), QStringLiteral("/src/lib/core.cpp")},
         3,
         {QStringLiteral("/src 2"), QStringLiteral("app -2"), QStringLiteral("main.cpp 0"), QStringLiteral("util -2"),
          QStringLiteral("strings.cpp 0"), QStringLiteral("strings.h 0"), QStringLiteral("lib -1"),
          QStringLiteral("core.cpp 0")}},
        {"two open folders at the top",
         {QStringLiteral("docs/guide.md"), QStringLiteral("docs/img/logo.svg"), QStringLiteral("src/main.c")},
         5,
         {QStringLiteral("docs 2"), QStringLiteral("guide.md 0"), QStringLiteral("img -1"),
          QStringLiteral("logo.svg 0"), QStringLiteral("src 1"), QStringLiteral("main.c 0")}},
        {"plain names",
         {QStringLiteral("readme.txt"), QStringLiteral("Makefile")},
         2,
         {QStringLiteral("readme.txt 0"), QStringLiteral("Makefile 0")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<NavigationEntry> entries;
        for (const QString& name : c.names)
            entries.append({name, 2});
        const QString pdf = write(entries);
        OutlineObjects outline{
            qpdfJson(pdf, {QStringLiteral("qpdf")})[QStringLiteral("qpdf")].toArray().at(1).toObject()};
        const QJsonObject root = outline.root();
        EXPECT_EQ(root[QStringLiteral("/Count")].toInt(), c.rootCount);
        // The root's /Count must equal the rows its open items show, which ties the hand-written
        // rootCount to the structure itself.
        EXPECT_EQ(root[QStringLiteral("/Count")].toInt(), outline.rowsWhenOpen(root));
        QStringList counts;
        outline.collect(root, counts);
        EXPECT_EQ(Shown(counts.join(u'|')), Shown(c.counts.join(u'|')));
        // qpdf --check prints this line only when the file's syntax and streams are sound, so
        // inconsistent outline objects would also fail here.
        EXPECT_TRUE(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf})
                        .contains(QStringLiteral("No syntax or stream encoding errors found")));
    }
}

TEST_F(PdfNavigation, NamesOnlyHaveAnOutlineItemPerName) {
    QList<NavigationEntry> names;
    // 150 names with no contents. The test asserts that they spill onto more than one sheet, so
    // items must point beyond the first sheet.
    for (int i = 0; i < 150; ++i)
        names.append({QStringLiteral("name%1.txt").arg(i, 3, 10, QLatin1Char('0'))});
    ListingPages::Options options;
    options.namesOnly = true;
    const QString pdf = write(names, options);
    const QStringList sheets = sheetTexts(pdf);
    ASSERT_GE(sheets.size(), 2);
    QStringList expected;
    for (const NavigationEntry& e : names) {
        // The trailing newline makes a name match only as a whole line of the listing text.
        const int sheet = sheetWith(sheets, e.name + u'\n');
        ASSERT_GT(sheet, 0) << Shown(e.name) << " is not listed";
        // Names have no slash, so the expected outline is flat: one row per name opening the sheet
        // it is listed on.
        expected << e.name + u'@' + QString::number(sheet);
    }
    const QStringList shown =
        outlineRows(qpdfJson(pdf, {QStringLiteral("outlines")})[QStringLiteral("outlines")].toArray());
    EXPECT_EQ(Shown(shown.join(u'\n')), Shown(expected.join(u'\n')));
}

TEST_F(PdfNavigation, TheContentsGiveEveryEntryThePageNumberPrintedWhereItStarts) {
    const QList<NavigationEntry> entries = Many();
    ListingPages::Options options;
    options.tableOfContents = true;
    const QString pdf = write(entries, options);
    const QStringList sheets = sheetTexts(pdf);
    // The contents come first. Their count K is read from the first sheet's "Contents 1 of K"
    // foot.
    const int contents = contentsPages(sheets);
    ASSERT_GE(contents, 2) << Shown(sheets.value(0));
    // Listing sheets are all the sheets after the contents; each is numbered from 1 at its foot.
    const int listing = int(sheets.size()) - contents;
    ASSERT_GE(listing, 10);

    // Each contents page's foot gives its own number and the contents total, separately from the
    // listing's numbering.
    for (int page = 1; page <= contents; ++page)
        EXPECT_TRUE(sheets[page - 1].contains(QStringLiteral("Contents %1 of %2\n").arg(page).arg(contents)))
            << "contents page " << page;
    for (int page = 1; page <= listing; ++page) {
        const QString& shown = sheets[contents + page - 1];
        EXPECT_FALSE(shown.contains(QStringLiteral("Contents"))) << "listing page " << page;
        // Listing page p sits on sheet K+p, but its foot reads "Page p of N", with N the number of
        // listing sheets.
        EXPECT_TRUE(shown.contains(QStringLiteral("Page %1 of %2\n").arg(page).arg(listing)))
            << "listing page " << page << ":\n"
            << Shown(shown);
    }

    // A row is the name and, at the right, a page number.
    static const QRegularExpression Row(QStringLiteral("^(\\S+)\\s{2,}(\\d+)\\s*$"));
    // Collects row names in the order they appear across the contents pages, and the number
    // printed beside each.
    QStringList listed;
    std::map<QString, int> numbers;
    for (int page = 1; page <= contents; ++page)
        for (const QString& line : PdfText(pdf, true, page).split(u'\n')) {
            // Rows whose name contains a space, or whose number is not separated by at least two
            // spaces, are not matched.
            const QRegularExpressionMatch m = Row.match(line);
            if (m.hasMatch()) {
                listed << m.captured(1);
                numbers[m.captured(1)] = m.captured(2).toInt();
            }
        }
    QStringList names;
    for (const NavigationEntry& e : entries)
        names << e.name;
    // Ensures the contents list every entry exactly once, in listing order, with no other rows.
    EXPECT_EQ(Shown(listed.join(u'\n')), Shown(names.join(u'\n')));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const int start = sheetWith(sheets, LineOf(int(i), 1));
        // The printed number is counted within the listing. For example, with 2 contents sheets,
        // an entry whose first line is on sheet 7 must show 5.
        EXPECT_EQ(numbers[entries[i].name], start - contents) << Shown(entries[i].name);
    }

    // Viewers number the contents i, ii… and the listing from 1, as the feet do.
    QStringList labels;
    // Each range contributes "index style start". When /St is absent, the start defaults to 1.
    for (const QJsonValue& range :
         qpdfJson(pdf, {QStringLiteral("pagelabels")})[QStringLiteral("pagelabels")].toArray())
        labels << QString::number(range[QStringLiteral("index")].toInt()) + u' ' +
                      range[QStringLiteral("label")][QStringLiteral("/S")].toString() + u' ' +
                      QString::number(range[QStringLiteral("label")][QStringLiteral("/St")].toInt(1));
    // From sheet index 0, lower-case Roman numerals from 1; from index K, decimals from 1.
    EXPECT_EQ(Shown(labels.join(u'|')), Shown(QStringLiteral("0 /r 1|%1 /D 1").arg(contents)));
}

TEST_F(PdfNavigation, EveryContentsRowLinksToTheTopOfItsEntry) {
    const QList<NavigationEntry> entries = Many();
    std::map<QString, int> indexOf;
    for (qsizetype i = 0; i < entries.size(); ++i)
        indexOf[entries[i].name] = int(i);
    static const QRegularExpression ContentsFoot(QStringLiteral("Contents \\d+ of \\d+"));
    // Runs once with one page per sheet and once with two, so link targets are checked on both
    // layouts.
    for (const int perSheet : {1, 2}) {
        ListingPages::Options options;
        options.tableOfContents = true;
        options.pagesPerSheet = perSheet;
        const QString pdf = write(entries, options);
        const QStringList sheets = sheetTexts(pdf);
        int contentsSheets = 0;
        // Leading sheets that carry a contents foot are the contents sheets; the first sheet
        // without one ends the count.
        while (contentsSheets < sheets.size() && ContentsFoot.match(sheets[contentsSheets]).hasMatch())
            ++contentsSheets;
        ASSERT_GE(contentsSheets, 1) << perSheet << " per sheet";

        const QJsonObject json = qpdfJson(pdf, {QStringLiteral("pages"), QStringLiteral("qpdf")});
        const QJsonArray pages = json[QStringLiteral("pages")].toArray();
        const QJsonObject objects = json[QStringLiteral("qpdf")].toArray().at(1).toObject();
        // Resolves a reference string to the object it names. Values that are not strings are
        // returned as they are.
        const auto value = [&](const QJsonValue& v) {
            return v.isString() ? objects[QStringLiteral("obj:") + v.toString()][QStringLiteral("value")] : v;
        };
        std::map<QString, int> sheetOf; // page object to sheet, from 1
        for (const QJsonValue& page : pages)
            sheetOf[page[QStringLiteral("object")].toString()] = page[QStringLiteral("pageposfrom1")].toInt();
        std::map<int, QList<Word>> wordsOn;
        // Caches each sheet's words. The returned reference stays valid, since inserting into a
        // std::map does not move existing elements.
        const auto wordsOf = [&](int sheet) -> const QList<Word>& {
            if (!wordsOn.count(sheet))
                wordsOn[sheet] = words(pdf, sheet);
            return wordsOn[sheet];
        };

        std::map<QString, int> links;
        for (int sheet = 1; sheet <= contentsSheets; ++sheet) {
            const QJsonValue page = value(pages.at(sheet - 1)[QStringLiteral("object")]);
            // The sheet height, from MediaBox[3], converts PDF y (measured up from the bottom)
            // into pdftotext's y (measured down from the top).
            const double height = page[QStringLiteral("/MediaBox")][3].toDouble();
            for (const QJsonValue& annotation : page[QStringLiteral("/Annots")].toArray()) {
                const QJsonValue link = value(annotation);
                const QJsonArray r = link[QStringLiteral("/Rect")].toArray();
                // For example, with height 842, a link from y=700 to y=712 becomes the area from
                // 130 to 142 down the sheet.
                const QRectF area(QPointF(r[0].toDouble(), height - r[3].toDouble()),
                                  QPointF(r[2].toDouble(), height - r[1].toDouble()));
                QStringList covered;
                // Only words that are entry names count, and a word is covered when its box's
                // center lies inside the link's area.
                for (const Word& w : wordsOf(sheet))
                    if (indexOf.count(w.text) && area.contains(w.box.center()))
                        covered << w.text;
                // Each link must sit over exactly one name. Zero would mean a stray link; two
                // would mean it spans rows.
                ASSERT_EQ(covered.size(), 1) << "a link over " << Shown(covered.join(u' ')) << " on sheet " << sheet;
                const QString& name = covered.first();
                ++links[name];

                const QJsonArray dest = link[QStringLiteral("/Dest")].toArray();
                // The destination's first element is the target page object, mapped to its 1-based
                // sheet by the pages list.
                const int target = sheetOf[dest[0].toString()];
                const QString firstLine = LineOf(indexOf[name], 1);
                EXPECT_EQ(target, sheetWith(sheets, firstLine)) << Shown(name) << ", " << perSheet << " per sheet";
                // The view opens with its top just above the heading, the entry's first line in sight.
                const double viewTop = height - dest[3].toDouble();
                // Stays -1 if the first line's word is not on the target sheet, which then fails
                // the check below.
                double lineTop = -1;
                for (const Word& w : wordsOf(target))
                    if (w.text == firstLine)
                        lineTop = w.box.top();
                // The view top must be no lower than the first line, and less than 40 points above
                // it.
                EXPECT_TRUE(viewTop <= lineTop && lineTop - viewTop < 40)
                    << Shown(name) << ": view top " << viewTop << ", first line at " << lineTop;
            }
        }
        // Together with the next check, every entry has exactly one link on the contents sheets
        // and no name has two.
        EXPECT_EQ(links.size(), entries.size()) << perSheet << " per sheet";
        for (const auto& [name, count] : links)
            EXPECT_EQ(count, 1) << Shown(name);
    }
}

TEST_F(PdfNavigation, TwoPagesPerSheetPutContentsAndListingOnLandscapeSheetsOfTheirOwn) {
    struct Case {
        int entries;  // a page each
        int contents; // pages of contents
    };
    static const QRegularExpression SheetSize(QStringLiteral("^Page\\s+\\d+ size:\\s*([0-9.]+) x ([0-9.]+)"),
                                              QRegularExpression::MultilineOption);
    // Each case lists the entries and how many contents pages they need. For example, 70 entries
    // take 2 contents pages.
    for (const Case& c : {Case{1, 1}, Case{3, 1}, Case{70, 2}}) {
        QList<NavigationEntry> entries;
        for (int i = 0; i < c.entries; ++i)
            entries.append({QStringLiteral("f%1.txt").arg(i), 3});
        ListingPages::Options options;
        options.tableOfContents = true;
        options.pagePerFile = true;
        options.pagesPerSheet = 2;
        const QString pdf = write(entries, options);
        // Two pages fit on a sheet, so 1 contents page takes 1 sheet, and so do 2.
        const int contentsSheets = (c.contents + 1) / 2;
        const int count = sheetCount(pdf);
        // The listing starts on a sheet of its own after the contents. For example, 3 entries with
        // 1 contents page give 1 + 2 = 3 sheets, and 70 entries give 1 + 35 = 36.
        EXPECT_EQ(count, contentsSheets + (c.entries + 1) / 2) << c.entries << " entries";

        const QString sizes = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                                  QStringLiteral("-l"), QString::number(count), pdf});
        int landscape = 0;
        // pdfinfo given a page range prints a size line per page. A sheet counts as landscape when
        // its width exceeds its height.
        for (const QRegularExpressionMatch& m : SheetSize.globalMatch(sizes))
            landscape += m.captured(1).toDouble() > m.captured(2).toDouble() ? 1 : 0;
        EXPECT_EQ(landscape, count) << Shown(sizes);

        const QStringList sheets = sheetTexts(pdf);
        // Contents page p lies on sheet index (p−1)/2. QStringList::value returns an empty string
        // past the end, so a missing sheet fails the check instead of crashing.
        for (int page = 1; page <= c.contents; ++page)
            EXPECT_TRUE(
                sheets.value((page - 1) / 2).contains(QStringLiteral("Contents %1 of %2\n").arg(page).arg(c.contents)))
                << "contents page " << page << " of " << c.entries << " entries";
        // Contents sheets must not show a listing foot, which shows that no listing page shares a
        // contents sheet.
        for (int sheet = 1; sheet <= contentsSheets; ++sheet)
            EXPECT_FALSE(sheets.value(sheet - 1).contains(QStringLiteral("Page "))) << "contents sheet " << sheet;
        for (int page = 1; page <= c.entries; ++page) {
            // Listing page p lies on sheet index contentsSheets + (p−1)/2, and must show both its
            // foot and its entry's first line.
            const QString& shown = sheets.value(contentsSheets + (page - 1) / 2);
            EXPECT_TRUE(shown.contains(QStringLiteral("Page %1 of %2\n").arg(page).arg(c.entries)) &&
                        shown.contains(LineOf(page - 1, 1)))
                << "listing page " << page << " of " << c.entries << ":\n"
                << Shown(shown);
        }
        // Sheets hold two pages: numbering them as pages would mislead.
        EXPECT_TRUE(qpdfJson(pdf, {QStringLiteral("pagelabels")})[QStringLiteral("pagelabels")].toArray().isEmpty());
    }
}

} // namespace
