/*
 * Checks the row counts in a PdfOutlineItem tree, where PdfCountOutline fills each item's count
 * and returns the rows the whole outline shows. TreeOf parses trees written as indented text.
 * CountsOf flattens the resulting counts into "title count" strings for comparison. The later
 * tests build an outline from PdfMark paths with PdfOutlineOf, which groups them under their
 * shared folder, and check the destination array that a mark produces.
 */
#include "listing/pdf_outline.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace quillory;

// How many rows each outline item shows, as a reader's sidebar counts them.
namespace {

// A tree written as indented lines, two spaces a level; "+" before a title marks an open item.
PdfOutlineItem TreeOf(const QStringList& lines) {
    // The root is marked open so that its count, once filled, equals the rows of the whole
    // outline, which the cases compare against rows.
    PdfOutlineItem root;
    root.open = true;
    std::vector<PdfOutlineItem*> path{&root};
    for (const QString& line : lines) {
        // Depth comes from the leading spaces, two per level: "    1" has 4 spaces, so its depth
        // is 2.
        const qsizetype depth = (line.size() - line.trimmed().size()) / 2;
        QString title = line.trimmed();
        auto item = std::make_unique<PdfOutlineItem>();
        item->open = title.startsWith(u'+');
        item->title = item->open ? title.mid(1) : title;
        // Cutting path to depth+1 entries leaves the new item's parent at its back; this needs
        // each line to be at most one level deeper than the line before it.
        path.resize(size_t(depth) + 1);
        PdfOutlineItem* made = item.get();
        path.back()->children.push_back(std::move(item));
        path.push_back(made);
    }
    return root;
}

// "title count" for each item with children, in order.
void CountsOf(const PdfOutlineItem& item, QStringList& out) {
    for (const auto& child : item.children) {
        // Leaves are skipped, so a flat list yields no entries at all.
        if (!child->children.empty())
            out << child->title + u' ' + QString::number(child->count);
        CountsOf(*child, out);
    }
}

} // namespace

TEST(PdfOutline, EachCountIsTheRowsOpeningTheItemShows) {
    const struct {
        const char* what;
        QStringList tree;
        int rows; // of the whole outline
        QStringList counts;
    } cases[] = {
        {"flat list", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 3, {}},
        {"open item with leaves",
         {QStringLiteral("+f"), QStringLiteral("  a"), QStringLiteral("  b")},
         3,
         {QStringLiteral("f 2")}},
        {"closed item with leaves",
         {QStringLiteral("f"), QStringLiteral("  a"), QStringLiteral("  b")},
         1,
         {QStringLiteral("f -2")}},
        {"closed items under an open one",
         {QStringLiteral("+top"), QStringLiteral("  x"), QStringLiteral("    1"), QStringLiteral("    2"),
          QStringLiteral("  y"), QStringLiteral("    3"), QStringLiteral("  z")},
         4,
         {QStringLiteral("top 3"), QStringLiteral("x -2"), QStringLiteral("y -1")}},
        {"open items all the way down",
         {QStringLiteral("+a"), QStringLiteral("  +b"), QStringLiteral("    +c"), QStringLiteral("      1"),
          QStringLiteral("      2"), QStringLiteral("    3")},
         6,
         {QStringLiteral("a 5"), QStringLiteral("b 4"), QStringLiteral("c 2")}},
        // A closed item counts what opening it shows: its open child's rows too, not its grandchildren
        // under a closed child.
        {"closed item over open and closed children",
         {QStringLiteral("a"), QStringLiteral("  +b"), QStringLiteral("    1"), QStringLiteral("    2"),
          QStringLiteral("  c"), QStringLiteral("    3")},
         1,
         {QStringLiteral("a -4"), QStringLiteral("b 2"), QStringLiteral("c -1")}},
        {"open item under a closed one is hidden",
         {QStringLiteral("+a"), QStringLiteral("  b"), QStringLiteral("    +c"), QStringLiteral("      1")},
         2,
         {QStringLiteral("a 1"), QStringLiteral("b -2"), QStringLiteral("c 1")}},
        {"no items", {}, 0, {}},
    };
    // In "closed item over open and closed children", opening a shows b, 1, 2 and c, so a holds
    // -4, the minus marking it closed; the outline shows 1 row because only a is visible.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PdfOutlineItem root = TreeOf(c.tree);
        EXPECT_EQ(PdfCountOutline(root), c.rows);
        // PdfCountOutline also writes the root's own count, so the returned value and root.count
        // must agree.
        EXPECT_EQ(root.count, c.rows);
        QStringList counts;
        CountsOf(root, counts);
        EXPECT_EQ(counts, c.counts);
    }
}

TEST(PdfOutline, PathsNestByFolderUnderTheFolderTheyShare) {
    const std::vector<PdfMark> marks = {
        {QStringLiteral("/src/a/x.cpp"), 1, 3, 700},
        {QStringLiteral("/src/a/b/y.cpp"), 2, 5, 700},
        {QStringLiteral("/src/z.cpp"), 3, 6, 700},
    };
    PdfOutlineItem root = PdfOutlineOf(marks);
    EXPECT_EQ(PdfCountOutline(root), 3);
    QStringList counts;
    CountsOf(root, counts);
    // /src is open and shows a and z.cpp, giving 2; a is closed over x.cpp and b, giving -2; b is
    // closed over y.cpp, giving -1; the whole outline shows 3 rows.
    EXPECT_EQ(counts, (QStringList{QStringLiteral("/src 2"), QStringLiteral("a -2"), QStringLiteral("b -1")}));
}

TEST(PdfOutline, ADestinationOpensTheSheetWithTheMarkAtTheTop) {
    // The mark's third field becomes the page reference "12 0 R" and its last field the top
    // coordinate, rounded to two decimals like any number: 700.456 gives 700.46.
    EXPECT_EQ(PdfDestination(PdfMark{QStringLiteral("a"), 1, 12, 700.456}).bytes(), "[12 0 R /XYZ null 700.46 null]");
}
