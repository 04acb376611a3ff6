/*
 * A table of the --export formats drives the batch mode's format lookups. Each entry holds a name,
 * a builder that turns the workspace and options into an ExportFormat, and three flags: it lays
 * out pages, it takes --tree, it takes the listing options. The lookups walk that table to find a
 * format by name, to join all names for the usage and --help, and to list the formats whose flag
 * is set. They reach a flag through a pointer to member, which BatchFormatTaking picks from a
 * ListingReach.
 */
#include "app/batch_formats.h"

#include "app/batch_options.h"
#include "export/excel_export.h"
#include "export/html_export.h"
#include "export/markdown_export.h"
#include "export/pdf_export.h"
#include "export/rtf_export.h"
#include "export/text_export.h"
#include "export/word_export.h"
#include "listing/pdf_listing_writer.h"

#include <iterator>
#include <memory>

namespace quillory {

namespace {

ExportFormat textFormat(Workspace& ws, const BatchOptions&) {
    return TextExportFormat(ws);
}

ExportFormat rtfFormat(Workspace& ws, const BatchOptions&) {
    return RtfExportFormat(ws);
}

ExportFormat wordFormat(Workspace& ws, const BatchOptions&) {
    return WordExportFormat(ws);
}

// One line per cut cell on standard error, naming its file.
ExportFormat excelFormat(Workspace& ws, const BatchOptions&) {
    return ExcelExportFormat(ws, CutReport::PerFile);
}

// The PDF builder gets a factory that makes one PdfListingWriter for the target path, together
// with the listing options parsed from the command line.
ExportFormat pdfFormat(Workspace& ws, const BatchOptions& options) {
    return PdfExportFormat(
        ws, [](const QString& target) { return std::make_unique<PdfListingWriter>(target); }, options.listing);
}

ExportFormat markdownFormat(Workspace& ws, const BatchOptions&) {
    return MarkdownExportFormat(ws);
}

ExportFormat htmlFormat(Workspace& ws, const BatchOptions& options) {
    return HtmlExportFormat(ws, options.listing);
}

// In the order --help names them: name, builder, pages, tree, listing options.
const BatchFormat Formats[] = {
    {"text", &textFormat, false, true, false},  {"rtf", &rtfFormat, false, false, false},
    {"word", &wordFormat, false, false, false}, {"excel", &excelFormat, false, false, false},
    {"pdf", &pdfFormat, true, true, true},      {"markdown", &markdownFormat, false, true, false},
    {"html", &htmlFormat, false, true, true},
};

} // namespace

const BatchFormat* FindBatchFormat(const QString& name) {
    for (const BatchFormat& format : Formats)
        if (name == QLatin1String(format.name))
            return &format;
    return nullptr;
}

// The first name gets no separator before it, the final one gets `last`, and every other name gets
// `separator`. With ", " and " or " the seven names read "text, rtf, word, excel, pdf, markdown or
// html"; with "|" for both they read "text|rtf|...|html".
QString AllBatchFormatNames(const char* separator, const char* last) {
    QString names;
    const size_t count = std::size(Formats);
    for (size_t i = 0; i < count; ++i)
        names += QLatin1String(i == 0 ? "" : i + 1 == count ? last : separator) + QLatin1String(Formats[i].name);
    return names;
}

// Pages breaks out of the switch to the final return, which also serves any value the switch does
// not name.
bool BatchFormat::*BatchFormatTaking(ListingReach reach) {
    switch (reach) {
    case ListingReach::Tree:
        return &BatchFormat::tree;
    case ListingReach::Listing:
        return &BatchFormat::listing;
    case ListingReach::Pages:
        break;
    }
    return &BatchFormat::pages;
}

// Follows the member pointer on each entry: &BatchFormat::listing yields "pdf, html", and
// &BatchFormat::pages yields "pdf".
QString BatchFormatNames(bool BatchFormat::*takes) {
    QStringList names;
    for (const BatchFormat& format : Formats)
        if (format.*takes)
            names << QLatin1String(format.name);
    return names.join(QStringLiteral(", "));
}

} // namespace quillory
