#include "export/pdf_export.h"

#include "core/entry_list.h"
#include "export/listing_contents.h"
#include "export/text_decoding.h"
#include "platform/settings_store.h"

namespace {

// The pages and what one entry's contents have shown so far.
struct PagesState {
    PagesState(Workspace& ws, PagesMaker make)
        : makePages(std::move(make)), decoder([&ws](int i) { return IsWholeFileUtf8(ws.fs, ws.combinedList.text(i)); },
                                              [this](const QString& text) { pages->contents(text); }) {}

    PagesMaker makePages;
    std::unique_ptr<ListingPages> pages;
    EntryDecoder decoder;
    int entry = 0;       // the entry whose contents are coming
    bool binary = false; // its first bytes held a NUL
    qint64 bytes = 0;    // its size so far
};

} // namespace

ListingPages::Options PrintOptions(Workspace& ws) {
    ListingPages::Options options;
    options.pagePerFile = ReadSetting(ws.settings, Keys::PrintPagePerFile) == QStringLiteral("1");
    options.lineNumbers = ReadSetting(ws.settings, Keys::PrintLineNumbers) == QStringLiteral("1");
    options.title = ws.appTitle;
    return options;
}

ExportFormat ListingPagesFormat(Workspace& ws, const QString& procedure, PagesMaker makePages) {
    auto state = std::make_shared<PagesState>(ws, std::move(makePages));
    ExportFormat format;
    format.filter = QStringLiteral("PDF Files (*.pdf)|*.pdf|");
    format.procedure = procedure;
    format.documentStart = [&ws, state](const QString& target) {
        std::unique_ptr<ListingPages> pages = state->makePages(target);
        pages->begin(PrintOptions(ws));
        state->pages = std::move(pages);
    };
    // Pages that could not begin were reported once at the start: the steps after it write nothing,
    // rather than each showing that there are no pages.
    format.entryHeader = [state](const QString&, int i, const QString& name) {
        state->entry = i;
        state->binary = false;
        state->bytes = 0;
        if (state->pages)
            state->pages->entryHeader(name);
    };
    format.contentsChunk = [state](const QString&, int i, const QByteArray& chunk) {
        if (state->bytes == 0 && !chunk.isEmpty())
            state->binary = LooksBinary(QByteArrayView(chunk).first(std::min(chunk.size(), BinaryProbeSize)));
        state->bytes += chunk.size();
        if (state->pages && !state->binary)
            state->decoder.feed(i, chunk);
    };
    format.endOfContents = [state](const QString&, int i) {
        if (!state->pages)
            return;
        if (state->binary)
            state->pages->note(BinaryFileNote(state->bytes));
        else
            state->decoder.finish(i);
    };
    format.endOfEntry = [state](const QString&, int) {
        if (state->pages)
            state->pages->endEntry();
    };
    format.save = [state](const QString&) {
        if (!state->pages)
            return;
        state->pages->finish();
        state->pages.reset();
    };
    return format;
}

ExportFormat PdfExportFormat(Workspace& ws, PagesMaker makePdf) {
    return ListingPagesFormat(ws, QStringLiteral("mnuExportPdf_Click"), std::move(makePdf));
}

void ExportPdf(Workspace& ws, PagesMaker makePdf) {
    RunExport(ws, PdfExportFormat(ws, std::move(makePdf)));
}

void PrintListing(Workspace& ws, std::function<QString()> choosePrinter, PagesMaker makePages) {
    ExportFormat format = ListingPagesFormat(ws, QStringLiteral("mnuPrint_Click"), std::move(makePages));
    format.chooseTarget = std::move(choosePrinter);
    RunExport(ws, std::move(format));
}
