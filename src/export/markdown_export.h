#pragma once

#include "export/export_frame.h"

namespace quillory {

/// The Markdown listing (UTF-8): each entry a level-2 heading with its display name and its
/// contents in a code block that no line of the contents can close (fenced, with a language word
/// from the file's extension, see CodeFence); a binary file's note instead of its bytes; names only
/// as a bulleted list. Each file is read once: its contents are put aside in the file system's
/// scratch room until their end has chosen the fence. `procedure` names the command in the error box.
ExportFormat MarkdownExportFormat(Workspace& ws, const QString& procedure = QStringLiteral("mnuExportMarkdown_Click"));

/// "Export To Markdown File...".
void ExportMarkdown(Workspace& ws);

/// About how many bytes the Markdown listing of the combined list holds, told without reading a
/// file: the headings or list lines of the names and, when contents are listed, the files' sizes
/// (a file whose size cannot be told counts its heading only).
qint64 EstimatedListingBytes(Workspace& ws);

/// Above this estimate, Copy Listing asks before it builds the listing.
constexpr qint64 CopyListingQuestionBytes = qint64{20} * 1024 * 1024;

/// Where Copy Listing puts the listing.
struct ListingClipboard {
    /// Lets go of a listing copied earlier, so that two are never held at once.
    std::function<void()> releaseEarlier;
    /// Takes the finished listing, UTF-8.
    std::function<void(QByteArray utf8)> put;
};

/// "Copy Listing", as one walk of the combined list: "No files added." for an empty list; above
/// CopyListingQuestionBytes of estimate a Yes/No question first; then, under the hourglass and with
/// the progress an export shows, the Markdown listing under the window's options, built once as
/// UTF-8 and handed to `clipboard`. Files that cannot be read are listed with empty contents.
void CopyListing(Workspace& ws, ListingClipboard clipboard);

} // namespace quillory
