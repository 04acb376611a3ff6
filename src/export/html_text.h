#pragma once

#include <QString>
#include <QStringView>

namespace quillory {

/// How text that came from outside (a file's name or contents) is put into an HTML page, so that
/// nothing in it can become markup, a script or an attribute: "&", "<", ">", '"' and "'" become
/// character references, so the result stands as text and inside a quoted attribute alike.
/// Characters HTML does not allow in a document become visible ones: C0 control characters their
/// control pictures (U+2400 + code; "␛" for ESC; a line feed in a name "␤"), DEL "␡", C1 controls,
/// noncharacters and lone surrogates U+FFFD.
enum class HtmlBreaks {
    /// a name: tabs, line feeds, carriage returns and form feeds as pictures too, so it is one line,
    /// and characters that could make it pose as another as VisibleName shows them
    Shown,
    Kept, ///< contents in <pre>: tabs, line feeds and form feeds kept; carriage returns as pictures
};

/// Appends `text` to `out` as HTML text.
void AppendHtmlText(QString& out, QStringView text, HtmlBreaks breaks = HtmlBreaks::Shown);

/// `text` as HTML text.
QString HtmlText(QStringView text, HtmlBreaks breaks = HtmlBreaks::Shown);

} // namespace quillory
