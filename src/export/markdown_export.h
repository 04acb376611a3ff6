#pragma once

#include "export/export_frame.h"

/// The Markdown listing (UTF-8): each entry a level-2 heading with its display name and its
/// contents in a code block that no line of the contents can close (fenced, with a language word
/// from the file's extension, see CodeFence); a binary file's note instead of its bytes; names only
/// as a bulleted list. Each file is read once: its contents are put aside in the file system's
/// scratch room until their end has chosen the fence. `procedure` names the command in the error box.
ExportFormat MarkdownExportFormat(Workspace& ws, const QString& procedure = QStringLiteral("mnuExportMarkdown_Click"));

/// "Export To Markdown File...".
void ExportMarkdown(Workspace& ws);

/// The Markdown listing of the combined list as one text, under the window's options, with no
/// file written (for the clipboard). Files that cannot be read are listed with empty contents.
QString MarkdownListing(Workspace& ws);
