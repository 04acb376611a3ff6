#pragma once

#include "export/export_frame.h"

/// The Markdown listing (UTF-8): each entry a level-2 heading with its display name and its
/// contents in a fenced code block that no line of the contents can close, with a language word
/// from the file's extension; a binary file's note instead of its bytes; names only as a bulleted
/// list. `procedure` names the command in the error box.
ExportFormat MarkdownExportFormat(Workspace& ws, const QString& procedure = QStringLiteral("mnuExportMarkdown_Click"));

/// "Export To Markdown File...".
void ExportMarkdown(Workspace& ws);

/// The Markdown listing of the combined list as one text, under the window's options, with no
/// file written (for the clipboard). Files that cannot be read are listed with empty contents.
QString MarkdownListing(Workspace& ws);
