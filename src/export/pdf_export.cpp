#include "export/pdf_export.h"

#include "core/error_trap.h"
#include "export/listing_contents.h"
#include "export/listing_tree.h"
#include "export/text_decoding.h"
#include "platform/file_system.h"
#include "platform/ui.h"
#include "platform/visible_names.h"

#include <vector>

namespace quillory {

namespace {

// The pages and what one entry's contents have shown so far.
struct PagesState {
    PagesState(Workspace& ws, PagesMaker make, std::shared_ptr<ListingOptions> pageOptions)
        : fs(ws.fs), makePages(std::move(make)), options(std::move(pageOptions)),
          decoder(ws.fs, [this](const QString& text) { pages->contents(text); }) {}

    FileSystem& fs;
    PagesMaker makePages;
    std::shared_ptr<ListingOptions> options; // a print dialog may change them before the start
    std::unique_ptr<ListingPages> pages;
    EntryDecoder decoder;
    bool binary = false; // its first bytes held a NUL
    qint64 bytes = 0;    // its size so far
    // A listing begun with a tree: the files it drew and the entries written since, so that a
    // stop can draw it again for the files the listing holds.
    bool tree = false;
    qsizetype listed = 0;
    std::vector<int> written;
};

ExportFormat PagesFormat(Workspace& ws, const QString& procedure, PagesMaker makePages,
                         std::shared_ptr<ListingOptions> options) {
    auto state = std::make_shared<PagesState>(ws, std::move(makePages), std::move(options));
    ExportFormat format;
    format.filter = QStringLiteral("PDF Files (*.pdf)|*.pdf|");
    format.extension = QStringLiteral("pdf");
    format.procedure = procedure;
    format.documentStart = [&ws, state](const QString& target) {
        state->tree = false;
        state->written.clear();
        std::unique_ptr<ListingPages> pages = state->makePages(target);
        state->options->title = ws.appTitle;
        state->options->namesOnly = !ws.contentsSelected;
        pages->begin(*state->options);
        state->pages = std::move(pages);
        state->tree = ws.treeSelected;
        if (state->tree) {
            state->listed = ListedFileCount(ws, target);
            state->pages->firstEntry(TreeHeading, ListingTree(ws, target));
        }
    };
    // Pages that could not begin were reported once at the start: the steps after it write nothing,
    // rather than each showing that there are no pages.
    format.entryHeader = [state](const QString&, const ExportEntry& entry) {
        state->binary = false;
        state->bytes = 0;
        if (state->tree)
            state->written.push_back(entry.index);
        if (state->pages)
            // Shown safe here too, for the outline and a printer's page heads, which Qt draws.
            state->pages->entryHeader(VisibleName(entry.displayName),
                                      state->fs.lastModified(entry.path).value_or(QDateTime()));
    };
    format.contentsChunk = [state](const QString&, const ExportEntry& entry, const QByteArray& chunk) {
        if (state->bytes == 0 && !chunk.isEmpty())
            state->binary = LooksBinary(QByteArrayView(chunk).first(std::min(chunk.size(), BinaryProbeSize)));
        state->bytes += chunk.size();
        if (state->pages && !state->binary)
            state->decoder.feed(entry, chunk);
    };
    format.endOfContents = [state](const QString&, const ExportEntry& entry) {
        if (!state->pages)
            return;
        if (state->binary)
            state->pages->note(BinaryFileNote(state->bytes));
        else
            state->decoder.finish(entry);
    };
    format.endOfEntry = [state](const QString&, const ExportEntry&) {
        if (state->pages)
            state->pages->endEntry();
    };
    format.save = [&ws, state](const QString&) {
        if (!state->pages)
            return;
        // A stop left files out: the tree is drawn again for those the listing holds.
        if (state->tree && static_cast<qsizetype>(state->written.size()) != state->listed)
            state->pages->reviseFirstEntry(ListingTreeOf(ws, state->written));
        state->pages->finish();
        state->pages.reset();
    };
    return format;
}

} // namespace

ExportFormat ListingPagesFormat(Workspace& ws, const QString& procedure, PagesMaker makePages, ListingOptions options) {
    return PagesFormat(ws, procedure, std::move(makePages), std::make_shared<ListingOptions>(std::move(options)));
}

ExportFormat PdfExportFormat(Workspace& ws, PagesMaker makePdf, ListingOptions options) {
    return ListingPagesFormat(ws, QStringLiteral("mnuExportPdf_Click"), std::move(makePdf), std::move(options));
}

void ExportPdf(Workspace& ws, PagesMaker makePdf, ListingOptions options) {
    RunExport(ws, PdfExportFormat(ws, std::move(makePdf), std::move(options)));
}

void PreviewListing(Workspace& ws, PagesMaker makePdf, ListingOptions options, const QString& path,
                    std::function<void()> written) {
    const QString procedure = QStringLiteral("mnuPrintPreview_Click");
    ExportFormat format = ListingPagesFormat(ws, procedure, std::move(makePdf), std::move(options));
    format.chooseTarget = [path] { return path; };
    ExportCaller caller;
    caller.finished = [&ws, procedure, written = std::move(written)](const ExportResult& result) {
        if (result.outcome == ExportOutcome::Done && result.failures == 0) {
            written();
        } else if (result.outcome == ExportOutcome::NothingToExport) {
            Trap trap(ws.errorBox(), ErrorLocation(QStringLiteral("Form1"), procedure));
            trap(ExportLine::NoFilesAdded, [&] {
                ws.ui.messageBox(QStringLiteral("No files added."), ws.appTitle, Ui::Buttons::Ok, Ui::Icon::None);
            });
        }
    };
    RunExport(ws, std::move(format), std::move(caller));
}

void PrintListing(Workspace& ws, ListingOptions options, PrinterChooser choosePrinter, PagesMaker makePages) {
    // The dialog's choices are the options the pages are laid out with.
    auto chosen = std::make_shared<ListingOptions>(std::move(options));
    ExportFormat format = PagesFormat(ws, QStringLiteral("mnuPrint_Click"), std::move(makePages), chosen);
    format.chooseTarget = [chosen, choosePrinter = std::move(choosePrinter)] { return choosePrinter(*chosen); };
    RunExport(ws, std::move(format));
}

} // namespace quillory
