#include "listing/pdf_outline.h"

#include "listing/pdf_file.h"

#include <map>
#include <memory>

#include <QStringList>

namespace quillory {

namespace {

struct Item {
    QString title;
    const PdfMark* target = nullptr; // the first entry at or below the item
    int object = 0;
    std::vector<std::unique_ptr<Item>> children;
    std::map<QString, Item*> folders; // children that are folders, by name
};

// The folders of a path and its last part; a name without "/" is all last part.
QStringList Parts(const QString& name) {
    QStringList parts = name.split(u'/');
    if (parts.size() > 1 && parts.first().isEmpty())
        parts.first() = QStringLiteral("/");
    return parts;
}

void Number(PdfFile& file, Item& item) {
    item.object = file.reserve();
    for (auto& child : item.children)
        Number(file, *child);
}

// Writes the item and all below it; returns the rows it takes in a reader's sidebar: itself, and
// when open its visible descendants. Children go first, so that each count is known when its
// item is written.
int Write(PdfFile& file, const Item& item, int parent, const Item* previous, const Item* next, bool open) {
    // What opening the item shows: each child, and what each open child shows in turn.
    int shown = 0;
    for (size_t i = 0; i < item.children.size(); ++i)
        shown += Write(file, *item.children[i], item.object, i ? item.children[i - 1].get() : nullptr,
                       i + 1 < item.children.size() ? item.children[i + 1].get() : nullptr, false);
    std::string body = "<</Title " + PdfTextString(item.title) + " /Parent " + std::to_string(parent) + " 0 R";
    if (item.target)
        body += " /Dest " + PdfDestination(*item.target);
    if (previous)
        body += " /Prev " + std::to_string(previous->object) + " 0 R";
    if (next)
        body += " /Next " + std::to_string(next->object) + " 0 R";
    // A closed item gives the rows opening it would show, negated.
    if (!item.children.empty())
        body += " /First " + std::to_string(item.children.front()->object) + " 0 R /Last " +
                std::to_string(item.children.back()->object) + " 0 R /Count " + std::to_string(open ? shown : -shown);
    file.object(item.object, body + ">>");
    return 1 + (open ? shown : 0);
}

} // namespace

std::string PdfDestination(const PdfMark& mark) {
    return '[' + std::to_string(mark.sheetObject) + " 0 R /XYZ null " + PdfNumber(mark.y) + " null]";
}

int WriteOutline(PdfFile& file, const std::vector<PdfMark>& marks) {
    if (marks.empty())
        return 0;
    // The folders every path shares become one item at the top.
    qsizetype shared = -1;
    QStringList first;
    for (const PdfMark& mark : marks) {
        const QStringList parts = Parts(mark.name);
        if (shared < 0) {
            first = parts;
            shared = parts.size() - 1;
        }
        qsizetype same = 0;
        while (same < shared && same < parts.size() - 1 && parts[same] == first[same])
            ++same;
        shared = same;
    }
    Item root;
    Item* top = &root;
    if (shared > 0) {
        auto common = std::make_unique<Item>();
        QString title = first.mid(0, shared).join(u'/');
        if (title.startsWith(QStringLiteral("//")))
            title.remove(0, 1);
        common->title = title;
        common->target = &marks.front();
        top = common.get();
        root.children.push_back(std::move(common));
    }
    for (const PdfMark& mark : marks) {
        const QStringList parts = Parts(mark.name);
        Item* at = top;
        for (qsizetype i = shared; i < parts.size() - 1; ++i) {
            Item*& folder = at->folders[parts[i]];
            if (!folder) {
                auto made = std::make_unique<Item>();
                made->title = parts[i];
                made->target = &mark;
                folder = made.get();
                at->children.push_back(std::move(made));
            }
            at = folder;
        }
        auto entry = std::make_unique<Item>();
        entry->title = parts.size() > 1 ? parts.last() : mark.name;
        entry->target = &mark;
        at->children.push_back(std::move(entry));
    }
    const int outlines = file.reserve();
    for (auto& child : root.children)
        Number(file, *child);
    // The top items are open: the root counts them and every row they show.
    int visible = 0;
    for (size_t i = 0; i < root.children.size(); ++i)
        visible += Write(file, *root.children[i], outlines, i ? root.children[i - 1].get() : nullptr,
                         i + 1 < root.children.size() ? root.children[i + 1].get() : nullptr, true);
    file.object(outlines, "<</Type /Outlines /First " + std::to_string(root.children.front()->object) + " 0 R /Last " +
                              std::to_string(root.children.back()->object) + " 0 R /Count " + std::to_string(visible) +
                              ">>");
    return outlines;
}

} // namespace quillory
