#include "export/text_export.h"

#include "export/file_contents.h"
#include "platform/file_names.h"

namespace quillory {

namespace {
const QByteArray CrLf = QByteArrayLiteral("\r\n");
}

ExportFormat TextExportFormat(Workspace& ws) {
    ExportFormat format;
    format.filter = QStringLiteral("Text Files (*.txt)|*.txt|");
    format.procedure = QStringLiteral("PushButton7_Click");
    FileSystem& fs = ws.fs;
    format.entryHeader = [&fs](const QString& target, const ExportEntry& entry) {
        const QString& name = entry.displayName;
        const auto length = name.toUcs4().size();
        // The name's own bytes, as the file system holds them.
        WriteTextToFile(fs, EncodeFileName(name) + CrLf + QByteArray(length, '-') + CrLf, target, entry.index);
    };
    format.contentsChunk = [&fs](const QString& target, const ExportEntry& entry, const QByteArray& chunk) {
        WriteTextToFile(fs, chunk, target, entry.index + 1);
    };
    format.endOfContents = [&fs](const QString& target, const ExportEntry& entry) {
        WriteTextToFile(fs, CrLf, target, entry.index + 1);
    };
    format.endOfEntry = [&fs](const QString& target, const ExportEntry& entry) {
        WriteTextToFile(fs, CrLf, target, entry.index + 1);
    };
    format.save = [&fs](const QString& target) { FinishTextFile(fs, target); };
    return format;
}

void ExportText(Workspace& ws) {
    RunExport(ws, TextExportFormat(ws));
}

} // namespace quillory
