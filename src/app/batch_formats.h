#pragma once

#include "export/export_frame.h"
#include "platform/listing_options.h"

#include <QString>

namespace quillory {

struct BatchOptions;

/// One format of --export.
struct BatchFormat {
    const char* name;
    ExportFormat (*build)(Workspace&, const BatchOptions&);
    /// Laid out on pages (PDF): needs a QGuiApplication, takes the page options (--paper...), and
    /// its document start already opens the output.
    bool pages;
    /// Can begin with the tree of the listed files (--tree).
    bool tree;
    /// Takes --page-per-file, --line-numbers and --highlight: a PDF, or a page a browser prints.
    bool listing;
};

/// The format --export names, or null.
const BatchFormat* FindBatchFormat(const QString& name);

/// Every format's name: "text, rtf, ... or html", or with "|" for both separators "text|...|html".
QString AllBatchFormatNames(const char* separator, const char* last);

/// The names of the formats that take what `takes` says, such as "pdf, html".
QString BatchFormatNames(bool BatchFormat::*takes);

/// What a format says when it takes the listing options of `reach`.
bool BatchFormat::*BatchFormatTaking(ListingReach reach);

} // namespace quillory
