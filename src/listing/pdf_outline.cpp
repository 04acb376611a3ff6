#include "listing/pdf_outline.h"

#include "listing/pdf_file.h"

#include <QStringList>

namespace quillory {

namespace {

// The folders of a path and its last part; a name without "/" is all last part.
QStringList OutlineParts(const QString& name) {
    QStringList parts = name.split(u'/');
    if (parts.size() > 1 && parts.first().isEmpty())
        parts.first() = QStringLiteral("/");
    return parts;
}

void NumberOutline(PdfFile& file, PdfOutlineItem& item) {
    item.object = file.reserve();
    for (auto& child : item.children)
        NumberOutline(file, *child);
}

// The entries an item with children adds to its dictionary.
void AddChildren(PdfDictionary& dictionary, const PdfOutlineItem& item) {
    if (item.children.empty())
        return;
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
    return PdfArray{PdfValue::reference(mark.sheetObject), PdfValue::name("XYZ"), PdfValue(), PdfValue::number(mark.y),
                    PdfValue()};
}

// Marks -> items.
PdfOutlineItem PdfOutlineOf(const std::vector<PdfMark>& marks) {
    PdfOutlineItem root;
    root.open = true;
    if (marks.empty())
        return root;
    // The folders every path shares become one item at the top.
    qsizetype shared = -1;
    QStringList first;
    for (const PdfMark& mark : marks) {
        const QStringList parts = OutlineParts(mark.name);
        if (shared < 0) {
            first = parts;
            shared = parts.size() - 1;
        }
        qsizetype same = 0;
        while (same < shared && same < parts.size() - 1 && parts[same] == first[same])
            ++same;
        shared = same;
    }
    PdfOutlineItem* top = &root;
    if (shared > 0) {
        auto common = std::make_unique<PdfOutlineItem>();
        QString title = first.mid(0, shared).join(u'/');
        if (title.startsWith(QStringLiteral("//")))
            title.remove(0, 1);
        common->title = title;
        common->target = &marks.front();
        top = common.get();
        root.children.push_back(std::move(common));
    }
    for (const PdfMark& mark : marks) {
        const QStringList parts = OutlineParts(mark.name);
        PdfOutlineItem* at = top;
        for (qsizetype i = shared; i < parts.size() - 1; ++i) {
            PdfOutlineItem*& folder = at->folders[parts[i]];
            if (!folder) {
                auto made = std::make_unique<PdfOutlineItem>();
                made->title = parts[i];
                made->target = &mark;
                folder = made.get();
                at->children.push_back(std::move(made));
            }
            at = folder;
        }
        auto entry = std::make_unique<PdfOutlineItem>();
        entry->title = parts.size() > 1 ? parts.last() : mark.name;
        entry->target = &mark;
        at->children.push_back(std::move(entry));
    }
    for (auto& item : root.children)
        item->open = true;
    return root;
}

// Items -> counts: what opening an item shows is each child, and what each open child shows in turn.
int PdfCountOutline(PdfOutlineItem& root) {
    int shown = 0;
    for (auto& child : root.children) {
        const int below = PdfCountOutline(*child);
        shown += 1 + (child->open ? below : 0);
    }
    root.count = root.open ? shown : -shown;
    return shown;
}

// Items -> objects.
int WriteOutline(PdfFile& file, PdfOutlineItem& root) {
    if (root.children.empty())
        return 0;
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
