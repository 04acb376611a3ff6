#pragma once

#include "export/export_frame.h"
#include "platform/listing_pages.h"

#include <functional>
#include <memory>

namespace quillory {

/// Makes the pages of a listing for a target (a PDF file, or the printer a dialog chose).
using PagesMaker = std::function<std::unique_ptr<ListingPages>(const QString& target)>;

/// The printed listing through the export frame: each entry's display name, then its contents
/// decoded as the rich exports decode them, or the note of a binary file. `procedure` names the
/// command in the error box; `makePages` makes the pages for the chosen target, laid out with
/// `options` (their title is the program's).
ExportFormat ListingPagesFormat(Workspace& ws, const QString& procedure, PagesMaker makePages, ListingOptions options);

/// "Export To PDF File...": a PDF file chosen in the save dialog, its pages made by `makePdf`.
ExportFormat PdfExportFormat(Workspace& ws, PagesMaker makePdf, ListingOptions options);
void ExportPdf(Workspace& ws, PagesMaker makePdf, ListingOptions options);

/// "Print Preview...": the PDF export's listing written to `path` at once, with no save dialog, no
/// overwrite question and nothing stored. `written` runs only when every entry was written without
/// a failure; an empty list shows "No files added." as the PDF export does, and a stop ends the
/// command without a box.
void PreviewListing(Workspace& ws, PagesMaker makePdf, ListingOptions options, const QString& path,
                    std::function<void()> written);

/// Shows the print dialog with the listing's options, which a person may change there; names the
/// printer, or returns empty text when the dialog is cancelled.
using PrinterChooser = std::function<QString(ListingOptions& options)>;

/// "Print...": `choosePrinter` shows the print dialog, starting from `options`; `makePages` then
/// lays the pages out on the printer with the options chosen.
void PrintListing(Workspace& ws, ListingOptions options, PrinterChooser choosePrinter, PagesMaker makePages);

} // namespace quillory
