#include "export/text_export.h"

#include "export/file_contents.h"
#include "export/listing_contents.h"
#include "export/listing_tree.h"
#include "platform/file_names.h"

#include <memory>
#include <vector>

namespace quillory {

namespace {
const QByteArray CrLfBytes = QByteArrayLiteral("\r\n");

QByteArray Heading(const QString& name) {
    // The name's own bytes, as the file system holds them.
    return EncodeFileName(name) + CrLfBytes + QByteArray(name.toUcs4().size(), '-') + CrLfBytes;
}

QByteArray TreeStart(QString tree) {
    tree.replace(u'\n', QStringLiteral("\r\n"));
    return Heading(TreeHeading) + EncodeFileName(tree) + CrLfBytes;
}

// A listing begun with a tree: what the tree drew and the entries written since, so that a stop
// can draw it again for the files the listing holds.
struct TextTree {
    bool written = false;
    qint64 bytes = 0;
    qsizetype listed = 0;
    std::vector<int> entries;
};
} // namespace

ExportFormat TextExportFormat(Workspace& ws) {
    ExportFormat format;
    format.filter = QStringLiteral("Text Files (*.txt)|*.txt|");
    format.extension = QStringLiteral("txt");
    format.procedure = QStringLiteral("PushButton7_Click");
    FileSystem& fs = ws.fs;
    // The first write begins the file: after a tree, the first entry's header goes on from it.
    auto tree = std::make_shared<TextTree>();
    format.documentStart = [&ws, tree](const QString& target) {
        *tree = TextTree();
        if (!ws.treeSelected)
            return;
        const QByteArray start = TreeStart(ListingTree(ws, target));
        tree->listed = ListedFileCount(ws, target);
        WriteTextToFile(ws.fs, start, target, 1);
        tree->written = true;
        tree->bytes = start.size();
    };
    format.entryHeader = [&fs, tree](const QString& target, const ExportEntry& entry) {
        if (tree->written)
            tree->entries.push_back(entry.index);
        WriteTextToFile(fs, Heading(entry.displayName), target, tree->written ? entry.index + 1 : entry.index);
    };
    format.contentsChunk = [&fs](const QString& target, const ExportEntry& entry, const QByteArray& chunk) {
        WriteTextToFile(fs, chunk, target, entry.index + 1);
    };
    format.endOfContents = [&fs](const QString& target, const ExportEntry& entry) {
        WriteTextToFile(fs, CrLfBytes, target, entry.index + 1);
    };
    format.endOfEntry = [&fs](const QString& target, const ExportEntry& entry) {
        WriteTextToFile(fs, CrLfBytes, target, entry.index + 1);
    };
    format.save = [&ws, tree](const QString& target) {
        // A stop left files out: the tree is drawn again for those the listing holds.
        if (tree->written && static_cast<qsizetype>(tree->entries.size()) != tree->listed)
            RewriteDocumentStart(ws.fs, target, tree->bytes, TreeStart(ListingTreeOf(ws, tree->entries)));
        FinishTextFile(ws.fs, target);
    };
    return format;
}

void ExportText(Workspace& ws) {
    RunExport(ws, TextExportFormat(ws));
}

} // namespace quillory
