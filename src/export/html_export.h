#pragma once

#include "export/export_frame.h"

namespace quillory {

/// What an HTML listing shows besides the names and contents.
struct HtmlOptions {
    /// Every line numbered, from 1 in each file; the numbers are not part of the text a person
    /// selects and copies.
    bool lineNumbers = false;
    /// Contents coloured by the file's language, as the PDF colours them, with a palette for a light
    /// and one for a dark page.
    bool highlight = false;
    /// Each file starts on a new sheet when the page is printed.
    bool pagePerFile = false;
};

/// The HTML format: one self-contained UTF-8 page, written as the listing goes: a section per file
/// with its name as a heading and its text in a <pre>, or a list of the names when contents are
/// left out; then, shown first by the page's style, a heading naming the folder the files share
/// and their count, the tree of the files when the workspace asks for one and a table of contents
/// linking every file (nested by folder when paths are shown), all of the files written, so that a
/// stopped page names only what it holds. The title counts the files too, written again at a stop,
/// except on a stream (standard output), where it names the folder alone. Every name and every character of contents is
/// escaped; the page loads nothing and runs no script but its own small one, which its Content-Security-Policy alone
/// allows.
ExportFormat HtmlExportFormat(Workspace& ws, HtmlOptions options = {});

/// "Export To HTML File".
void ExportHtml(Workspace& ws, HtmlOptions options = {});

} // namespace quillory
