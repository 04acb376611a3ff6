/*
 * Nests a list of paths into a tree of folders and files below the folders they all share. Each
 * path is split once, SharedCount finds the leading folder names common to all, and NestByFolder
 * grows the tree in a flat vector before Nested turns it into FolderNode values. SharedFolder and
 * OutlineNodes reuse the same split and count to name the shared folder or to wrap the result.
 */
#include "platform/folder_nesting.h"

#include <QHash>
#include <QList>

namespace quillory {

namespace {

QList<QStringList> SplitEach(const QStringList& paths, QChar separator) {
    QList<QStringList> parts;
    parts.reserve(paths.size());
    for (const QString& path : paths)
        parts << path.split(separator);
    return parts;
}

// How many leading folder names every path shares.
qsizetype SharedCount(const QList<QStringList>& parts) {
    // Starts from the first path's folder count (its names less the last one, the file), and each
    // path can only lower it: "/home/ann/a" and "/home/bob/b" split to {"", "home", "ann", "a"}
    // and {"", "home", "bob", "b"}, so it goes 3 then 2 and they share {"", "home"}. A file name
    // is never shared.
    qsizetype shared = parts.isEmpty() ? 0 : parts.first().size() - 1;
    for (const QStringList& segments : parts) {
        const qsizetype folders = segments.size() - 1;
        qsizetype same = 0;
        while (same < shared && same < folders && segments[same] == parts.first()[same])
            ++same;
        shared = same;
    }
    return shared;
}

// Built flat, so that a folder's place stays put while nodes are added; nested at the end.
struct FlatNode {
    QString name;
    bool folder = false;
    qsizetype first = 0;
    std::vector<qsizetype> children;
    QHash<QString, qsizetype> folders; // the child folders by name
};

// Depth is bounded by the length of a path.
FolderNode Nested(std::vector<FlatNode>& flat, qsizetype at) {
    FlatNode& node = flat[static_cast<size_t>(at)];
    // Moves the name out of the flat entry; each index sits in exactly one parent's children list,
    // so no entry is read twice.
    FolderNode out{std::move(node.name), node.folder, node.first, {}};
    out.children.reserve(node.children.size());
    for (const qsizetype child : node.children)
        out.children.push_back(Nested(flat, child));
    return out;
}

} // namespace

FolderNesting NestByFolder(const QStringList& paths, QChar separator) {
    FolderNesting nesting;
    const QList<QStringList> parts = SplitEach(paths, separator);
    if (parts.isEmpty())
        return nesting;
    const qsizetype shared = SharedCount(parts);
    nesting.sharedNames = parts.first().mid(0, shared);
    std::vector<FlatNode> flat(1); // the shared folder
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringList& names = parts[i];
        qsizetype at = 0;
        for (qsizetype n = shared; n < names.size(); ++n) {
            const bool file = n == names.size() - 1;
            // A file is never looked up, so each path gets its own file node even when named
            // twice; only folders are merged, through the parent's table of child folders.
            const qsizetype found = file ? -1 : flat[static_cast<size_t>(at)].folders.value(names[n], -1);
            if (found >= 0) {
                at = found;
                continue;
            }
            const auto made = static_cast<qsizetype>(flat.size());
            flat.push_back(FlatNode{names[n], !file, i, {}, {}});
            FlatNode& parent = flat[static_cast<size_t>(at)]; // after the push, which may move it
            parent.children.push_back(made);
            if (!file)
                parent.folders.insert(names[n], made);
            at = made;
        }
    }
    FolderNode root = Nested(flat, 0);
    nesting.top = std::move(root.children);
    return nesting;
}

QString SharedFolderName(const QStringList& sharedNames, QChar separator) {
    if (sharedNames.isEmpty())
        return QStringLiteral(".");
    // "/" or "C:\" for the top of a drive
    return sharedNames.size() == 1 ? sharedNames.first() + separator : sharedNames.join(separator);
}

QString SharedFolder(const QStringList& paths, QChar separator) {
    const QList<QStringList> parts = SplitEach(paths, separator);
    return parts.isEmpty() ? QString() : SharedFolderName(parts.first().mid(0, SharedCount(parts)), separator);
}

std::vector<FolderNode> OutlineNodes(const QStringList& paths, QChar separator) {
    FolderNesting nesting = NestByFolder(paths, separator);
    if (nesting.sharedNames.isEmpty()) {
        for (FolderNode& node : nesting.top)
            if (node.folder && node.name.isEmpty())
                node.name = separator;
        return std::move(nesting.top);
    }
    QString title = nesting.sharedNames.join(separator);
    // Shared names of just {""} join to an empty title, so the file system's top is shown as the
    // separator; a drive such as {"C:"} stays "C:" without one.
    if (title.isEmpty())
        title = separator;
    std::vector<FolderNode> top;
    top.push_back(FolderNode{title, true, 0, std::move(nesting.top)});
    return top;
}

} // namespace quillory
