/*
 * Turns the listing's entry marks into a PDF document outline and writes it as objects.
 * PdfOutlineOf builds a tree of items from the marks' names, nested by folder. PdfCountOutline
 * then fills each item's count. WriteOutline numbers every item before it writes any, because an
 * item's dictionary refers to its parent, its siblings and its first and last children. The calls
 * must go in that order, since the counts are read while writing, and the items point into the
 * marks vector, which must stay in place until the outline is written.
 */
#include "listing/pdf_outline.h"

#include "listing/pdf_file.h"
#include "platform/folder_nesting.h"

#include <QStringList>

namespace quillory {

namespace {

void NumberOutline(PdfFile& file, PdfOutlineItem& item) {
    // Numbers are reserved parent first, then subtree by subtree, so every Prev, Next, First and
    // Last reference already has its number when the dictionaries are written.
    item.object = file.reserve();
    for (auto& child : item.children)
        NumberOutline(file, *child);
}

// The entries an item with children adds to its dictionary.
void AddChildren(PdfDictionary& dictionary, const PdfOutlineItem& item) {
    if (item.children.empty())
        return;
    // Count is the value PdfCountOutline stored, so the tree has to be counted before it is
    // written.
    dictionary.set("First", PdfValue::reference(item.children.front()->object))
        .set("Last", PdfValue::reference(item.children.back()->object))
        .set("Count", PdfValue::integer(item.count));
}

// Children go first, as they always have in our files.
void WriteOutlineItem(PdfFile& file, const PdfOutlineItem& item, int parent, const PdfOutlineItem* previous,
                      const PdfOutlineItem* next) {
    for (size_t i = 0; i < item.children.size(); ++i)
        WriteOutlineItem(file, *item.children[i], item.object, i ? item.children[i - 1].get() : nullptr,
                         i + 1 < item.children.size() ? item.children[i + 1].get() : nullptr);
    PdfDictionary dictionary;
    // Parent is the containing item's object, or the outline dictionary for a top item.
    dictionary.set("Title", PdfValue::text(item.title)).set("Parent", PdfValue::reference(parent));
    if (item.target)
        dictionary.set("Dest", PdfDestination(*item.target));
    if (previous)
        dictionary.set("Prev", PdfValue::reference(previous->object));
    if (next)
        dictionary.set("Next", PdfValue::reference(next->object));
    AddChildren(dictionary, item);
    file.object(item.object, dictionary);
}

} // namespace

PdfValue PdfDestination(const PdfMark& mark) {
    // The array is [sheet /XYZ null y null]: null left and zoom keep the reader's current values,
    // so only the view's top moves, to the mark's y.
    return PdfArray{PdfValue::reference(mark.sheetObject), PdfValue::name("XYZ"), PdfValue(), PdfValue::number(mark.y),
                    PdfValue()};
}

namespace {

std::unique_ptr<PdfOutlineItem> OutlineItemOf(const FolderNode& node, const std::vector<PdfMark>& marks) {
    auto item = std::make_unique<PdfOutlineItem>();
    item->title = node.name;
    // A pointer into `marks`, at the node's first index; the vector must not grow or be freed
    // before the outline is written.
    item->target = &marks[size_t(node.first)];
    for (const FolderNode& child : node.children)
        item->children.push_back(OutlineItemOf(child, marks));
    return item;
}

} // namespace

// Marks -> items: nested by folder, the folder they all share one item at the top.
PdfOutlineItem PdfOutlineOf(const std::vector<PdfMark>& marks) {
    PdfOutlineItem root;
    root.open = true;
    QStringList names;
    names.reserve(qsizetype(marks.size()));
    for (const PdfMark& mark : marks)
        names << mark.name;
    // OutlineNodes splits the names at "/", and its top nodes become the root's children.
    for (const FolderNode& node : OutlineNodes(names, u'/'))
        root.children.push_back(OutlineItemOf(node, marks));
    for (auto& item : root.children)
        item->open = true;
    return root;
}

// Items -> counts: what opening an item shows is each child, and what each open child shows in turn.
int PdfCountOutline(PdfOutlineItem& root) {
    int shown = 0;
    for (auto& child : root.children) {
        const int below = PdfCountOutline(*child);
        // Example: an open root over A (closed, with three leaves) and B (a leaf): A gets count
        // -3, and the root shows A and B, so its count is 2.
        shown += 1 + (child->open ? below : 0);
    }
    root.count = root.open ? shown : -shown;
    return shown;
}

// Items -> objects.
int WriteOutline(PdfFile& file, PdfOutlineItem& root) {
    // With no items no outline object is written at all, and 0 tells the caller so.
    if (root.children.empty())
        return 0;
    // The outline dictionary is numbered first, so the top items can name it as their Parent.
    root.object = file.reserve();
    for (auto& child : root.children)
        NumberOutline(file, *child);
    for (size_t i = 0; i < root.children.size(); ++i)
        WriteOutlineItem(file, *root.children[i], root.object, i ? root.children[i - 1].get() : nullptr,
                         i + 1 < root.children.size() ? root.children[i + 1].get() : nullptr);
    PdfDictionary outlines;
    outlines.set("Type", PdfValue::name("Outlines"));
    AddChildren(outlines, root);
    file.object(root.object, outlines);
    return root.object;
}

} // namespace quillory
