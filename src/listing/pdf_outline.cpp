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

int Visible(const Item& item) {
    return int(item.children.size());
}

void Number(PdfFile& file, Item& item) {
    item.object = file.reserve();
    for (auto& child : item.children)
        Number(file, *child);
}

void Write(PdfFile& file, const Item& item, int parent, const Item* previous, const Item* next, bool open) {
    std::string body = "<</Title " + PdfTextString(item.title) + " /Parent " + std::to_string(parent) + " 0 R";
    if (item.target)
        body += " /Dest " + PdfDestination(*item.target);
    if (previous)
        body += " /Prev " + std::to_string(previous->object) + " 0 R";
    if (next)
        body += " /Next " + std::to_string(next->object) + " 0 R";
    if (!item.children.empty())
        body += " /First " + std::to_string(item.children.front()->object) + " 0 R /Last " +
                std::to_string(item.children.back()->object) + " 0 R /Count " +
                std::to_string(open ? Visible(item) : -Visible(item));
    file.object(item.object, body + ">>");
    for (size_t i = 0; i < item.children.size(); ++i)
        Write(file, *item.children[i], item.object, i ? item.children[i - 1].get() : nullptr,
              i + 1 < item.children.size() ? item.children[i + 1].get() : nullptr, false);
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
    for (size_t i = 0; i < root.children.size(); ++i)
        Write(file, *root.children[i], outlines, i ? root.children[i - 1].get() : nullptr,
              i + 1 < root.children.size() ? root.children[i + 1].get() : nullptr, true);
    file.object(outlines, "<</Type /Outlines /First " + std::to_string(root.children.front()->object) + " 0 R /Last " +
                              std::to_string(root.children.back()->object) + " 0 R /Count " +
                              std::to_string(Visible(root)) + ">>");
    return outlines;
}

} // namespace quillory
