#pragma once

#include "export/html_export.h"
#include "highlight/highlight_span.h"

#include <QList>
#include <QString>

namespace quillory {

// The parts of an HTML listing that do not depend on the files' contents.

/// One file as the table of contents names it.
struct HtmlContentsEntry {
    int index = 0; ///< its position in the combined list: its section is "f" and this number
    QString path;
    QString displayName;
};

/// The page from the doctype to the opening <body> tag: charset, a Content-Security-Policy that
/// lets nothing load and no script run but the page's own, the title (escaped here) and the style.
QString HtmlPageStart(const QString& title, const ListingOptions& options);

/// The page after the listing: the script (a filter box over the table of contents) and the
/// closing tags.
QString HtmlPageEnd();

/// The table of contents: a link to every file's section. With `nested`, the files are grouped
/// under the folders below the one they all share, each folder once however often the list returns
/// to it, folders and files in the order the list first names them; otherwise the list is flat.
QString HtmlContents(const QList<HtmlContentsEntry>& entries, bool nested, QChar separator);

/// The class of a highlighted run, "kw" for a keyword...; empty for plain text.
QString HtmlKindClass(HighlightKind kind);

} // namespace quillory
