#include "export/rtf_export.h"

#include "export/text_decoding.h"
#include "platform/rich_text.h"
#include "platform/visible_names.h"

#include <memory>

namespace quillory {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The control's content and the running position, the count of characters appended so far.
struct RtfState {
    explicit RtfState(Workspace& ws)
        : richText(ws.richText), decoder(ws.fs, [this](const QString& text) { append(text, false); }) {}

    void append(const QString& piece, bool bold) {
        richText.appendText(piece);
        richText.select(position, piece.size());
        richText.setSelectionBold(bold);
        position += piece.size();
    }
    // A line break with no format of its own still moves the position on.
    void appendLineBreak() {
        richText.appendText(CrLf);
        position += CrLf.size();
    }

    RichText& richText;
    qsizetype position = 0;
    EntryDecoder decoder;
};

} // namespace

ExportFormat RtfExportFormat(Workspace& ws) {
    auto state = std::make_shared<RtfState>(ws);
    ExportFormat format;
    format.filter = QStringLiteral("RTF Files (*.rtf)|*.rtf|");
    format.extension = QStringLiteral("rtf");
    format.procedure = QStringLiteral("PushButton5_Click");
    format.documentStart = [state](const QString&) {
        state->richText.setText(QString());
        state->position = 0;
    };
    format.entryHeader = [state](const QString&, const ExportEntry& entry) {
        // Shown as printed, so that no character in a name can hide or reorder it.
        state->append(WithVisibleControls(entry.displayName) + CrLf, true);
    };
    format.contentsChunk = [state](const QString&, const ExportEntry& entry, const QByteArray& chunk) {
        state->decoder.feed(entry, chunk);
    };
    format.endOfContents = [state](const QString&, const ExportEntry& entry) {
        state->decoder.finish(entry);
        state->appendLineBreak();
    };
    format.endOfEntry = [state](const QString&, const ExportEntry&) { state->appendLineBreak(); };
    format.save = [state](const QString& target) { state->richText.saveRtf(target); };
    return format;
}

void ExportRtf(Workspace& ws) {
    RunExport(ws, RtfExportFormat(ws));
}

} // namespace quillory
