#pragma once

#include "export/export_frame.h"
#include "platform/listing_pages.h"

#include <functional>
#include <memory>

/// The page options of a printed listing as the settings keep them ("PrintPagePerFile",
/// "PrintLineNumbers").
ListingPages::Options PrintOptions(Workspace& ws);

/// Makes the pages of a listing for a target (a PDF file, or the printer a dialog chose).
using PagesMaker = std::function<std::unique_ptr<ListingPages>(const QString& target)>;

/// The printed listing through the export frame: each entry's display name, then its contents
/// decoded as the rich exports decode them, or the note of a binary file. `procedure` names the
/// command in the error box; `makePages` makes the pages for the chosen target.
ExportFormat ListingPagesFormat(Workspace& ws, const QString& procedure, PagesMaker makePages);

/// "Export To PDF File...": a PDF file chosen in the save dialog, its pages made by `makePdf`.
ExportFormat PdfExportFormat(Workspace& ws, PagesMaker makePdf);
void ExportPdf(Workspace& ws, PagesMaker makePdf);

/// "Print...": `choosePrinter` shows the print dialog and names the printer (empty on cancel);
/// `makePages` then lays the pages out on it.
void PrintListing(Workspace& ws, std::function<QString()> choosePrinter, PagesMaker makePages);
