#include "export/text_export.h"

#include "export/file_contents.h"
#include "export/listing_tree.h"
#include "platform/file_names.h"

#include <memory>

namespace quillory {

namespace {
const QByteArray CrLfBytes = QByteArrayLiteral("\r\n");

QByteArray Heading(const QString& name) {
    // The name's own bytes, as the file system holds them.
    return EncodeFileName(name) + CrLfBytes + QByteArray(name.toUcs4().size(), '-') + CrLfBytes;
}
} // namespace

ExportFormat TextExportFormat(Workspace& ws) {
    ExportFormat format;
    format.filter = QStringLiteral("Text Files (*.txt)|*.txt|");
    format.extension = QStringLiteral("txt");
    format.procedure = QStringLiteral("PushButton7_Click");
    FileSystem& fs = ws.fs;
    // The first write begins the file: after a tree, the first entry's header goes on from it.
    auto treeWritten = std::make_shared<bool>(false);
    format.documentStart = [&ws, treeWritten](const QString& target) {
        if (!ws.treeSelected)
            return;
        QString tree = ListingTree(ws, target);
        tree.replace(u'\n', QStringLiteral("\r\n"));
        WriteTextToFile(ws.fs, Heading(TreeHeading) + EncodeFileName(tree) + CrLfBytes, target, 1);
        *treeWritten = true;
    };
    format.entryHeader = [&fs, treeWritten](const QString& target, const ExportEntry& entry) {
        WriteTextToFile(fs, Heading(entry.displayName), target, *treeWritten ? entry.index + 1 : entry.index);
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
    format.save = [&fs](const QString& target) { FinishTextFile(fs, target); };
    return format;
}

void ExportText(Workspace& ws) {
    RunExport(ws, TextExportFormat(ws));
}

} // namespace quillory
