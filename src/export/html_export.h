#pragma once

#include "export/export_frame.h"
#include "platform/listing_options.h"

namespace quillory {

/// The HTML format: one self-contained UTF-8 page, written as the listing goes: a section per file
/// with its name as a heading and its text in a <pre>, or a list of the names when contents are
/// left out; then, shown first by the page's style, a heading naming the folder the files share
/// and their count, the tree of the files when the workspace asks for one and a table of contents
/// linking every file (nested by folder when paths are shown), all of the files written, so that a
/// stopped page names only what it holds. The title counts the files too, written again at a stop,
/// except on a stream (standard output), where it names the folder alone. Every name and every character of contents is
/// escaped; the page loads nothing and runs no script but its own small one, which its Content-Security-Policy alone
/// allows. Of the listing's options the page shows numbered lines (numbers a person does not select
/// and copy with the text), highlighted contents (a palette for a light and one for a dark page) and
/// a new sheet for every file when printed.
ExportFormat HtmlExportFormat(Workspace& ws, ListingOptions options = {});

/// "Export To HTML File".
void ExportHtml(Workspace& ws, ListingOptions options = {});

} // namespace quillory
