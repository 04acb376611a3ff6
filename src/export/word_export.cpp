/*
 * Builds a .docx export by driving a word processor through automation. WordExportFormat makes one
 * WordState that every callback of the returned format shares through a shared pointer.
 * documentStart starts the application and adds a document, and each entry header types the name
 * in bold. Contents chunks go through the decoder, which types the decoded text into the document.
 * save writes the file, closes it, quits and drops both pointers, so any call outside that span
 * finds no document and throws the object-not-set error.
 */
#include "export/word_export.h"

#include "core/error_trap.h"
#include "export/office_checks.h"
#include "export/text_decoding.h"
#include "platform/app_error.h"
#include "platform/office.h"
#include "platform/ui.h"
#include "platform/visible_names.h"

#include <memory>

namespace quillory {

namespace {

const QString Procedure = QStringLiteral("PushButton10_Click");

struct WordState {
    // The decoder's callback reaches the document through document(), so decoded text produced
    // before documentStart or after save throws instead of typing into nothing.
    explicit WordState(Workspace& workspace)
        : ws(workspace), decoder(workspace.fs, [this](const QString& text) { document().typeText(text); }) {}

    WordDocument& document() const {
        if (!doc)
            throw AppError(QStringLiteral("Object variable or With block variable not set"), AppError::ObjectNotSet);
        return *doc;
    }
    WordApplication& application() const {
        if (!app)
            throw AppError(QStringLiteral("Object variable or With block variable not set"), AppError::ObjectNotSet);
        return *app;
    }
    // Each automation call fails on its own and is reported under the frame's statement number.
    Trap trap() const { return Trap(ws.errorBox(), ErrorLocation(QStringLiteral("Form1"), Procedure)); }

    Workspace& ws;
    std::unique_ptr<WordApplication> app;
    // Not owned: it points into the document that app created, which is why save clears it before
    // resetting app.
    WordDocument* doc = nullptr;
    EntryDecoder decoder;
};

} // namespace

bool IsWordInstalled(Workspace& ws) {
    return OfficeApplicationStarts(
        ws, [&ws] { return ws.office.createWord() != nullptr; },
        QStringLiteral("Error 842001. A normal instance of Word could not be created.\r\n\r\n"
                       "1. Please make sure Word is installed on this computer.\r\n\r\n"
                       "2. Please open Word normally and make sure a blank document opens "
                       "immediately without any interrupting window (such as an Word file "
                       "recovery window).\r\n\r\n"
                       "3. Please make sure that when you double-click on a DOC or DOCX file that "
                       "Word opens normally without any interrupting messages.\r\n\r\n"
                       "4. All versions of Word are supported by this software except for the "
                       "rare Word Starter and Student editions."));
}

bool IsWordRunning(Workspace& ws) {
    return OfficeApplicationRuns([&ws] { return ws.office.isWordRunning(); });
}

bool WarnWordRunning(Workspace& ws) {
    return OfficeApplicationRunningStops(
        ws, [&ws] { return ws.office.isWordRunning(); },
        QStringLiteral("Word may be open. It is recommended that you close Word first. Use "
                       "Ctrl+Alt+Del > Task Manager > WINWORD.EXE if necessary.\r\n\r\n"
                       "Would you like to proceed anyway?"));
}

ExportFormat WordExportFormat(Workspace& ws) {
    // One state per format; the callbacks keep it alive for as long as the format lives.
    auto state = std::make_shared<WordState>(ws);
    ExportFormat format;
    format.filter = QStringLiteral("Word Files (*.docx)|*.docx|");
    format.extension = QStringLiteral("docx");
    format.procedure = Procedure;
    // The dialog opens only when a word processor starts and WarnWordRunning does not ask to stop.
    format.checksBeforeDialog = [&ws] { return IsWordInstalled(ws) && !WarnWordRunning(ws); };
    format.documentStart = [state](const QString&) {
        Trap trap = state->trap();
        trap(ExportLine::DocumentStart, [&] { state->app = state->ws.office.createWord(); });
        // If createWord gave nothing, application() throws here and the trap reports it rather
        // than dereferencing null.
        trap.more([&] { state->doc = &state->application().addDocument(); });
    };
    format.entryHeader = [state](const QString&, const ExportEntry& entry) {
        Trap trap = state->trap();
        trap(ExportLine::EntryHeader, [&] { state->document().setBold(true); });
        // Shown as printed, so that no character in a name can hide or reorder it.
        trap.more([&] { state->document().typeText(WithVisibleControls(entry.displayName)); });
        trap.more([&] { state->document().typeParagraph(); });
        trap.more([&] { state->document().setBold(false); });
    };
    format.contentsChunk = [state](const QString&, const ExportEntry& entry, const QByteArray& chunk) {
        // Chunks are fed without a trap; the decoder decides when decoded text is typed.
        state->decoder.feed(entry, chunk);
    };
    format.endOfContents = [state](const QString&, const ExportEntry& entry) {
        Trap trap = state->trap();
        // finish types whatever the decoder still holds for this entry, so it lands before the
        // closing paragraph break.
        trap(ExportLine::EndOfContents, [&] { state->decoder.finish(entry); });
        trap.more([&] { state->document().typeParagraph(); });
    };
    // The empty paragraph that separates one entry from the next.
    format.endOfEntry = [state](const QString&, const ExportEntry&) { state->document().typeParagraph(); };
    format.save = [state](const QString& target) {
        Trap trap = state->trap();
        trap(ExportLine::Save, [&] { state->document().saveAs(target); });
        // Alerts go off before close so that closing raises no prompt the automation would wait
        // on.
        trap.more([&] { state->application().setDisplayAlerts(false); });
        trap.more([&] { state->document().close(); });
        trap.more([&] { state->application().quit(); });
        // Cleared after the trapped steps whether or not they succeeded, so no stale pointers
        // carry into another export.
        state->doc = nullptr;
        state->app.reset();
    };
    return format;
}

void ExportWord(Workspace& ws) {
    RunExport(ws, WordExportFormat(ws));
}

} // namespace quillory
