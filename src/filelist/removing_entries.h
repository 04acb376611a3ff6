#pragma once

#include <QString>
#include <QStringList>

namespace quillory {

class EntryList;
class Workspace;

/// Removes from `list` every entry whose whole path contains `text`, ignoring letter case; a plain
/// substring, no wildcards, no trimming. Takes the count once and yields before each entry.
void RemoveItemsContaining(Workspace& ws, EntryList& list, const QString& text);

/// Removes from `list` every entry whose whole path does not contain `text`, ignoring letter case.
void RemoveItemsNotContaining(Workspace& ws, EntryList& list, const QString& text);

/// "Remove Filenames Containing X": asks for the text, then filters the file list and the combined
/// list without a rebuild. The answer becomes a rule of `ws.removals`, so the folders' files it
/// removes stay out of later rebuilds until ClearRemovals.
void RemoveFilenamesContaining(Workspace& ws);

/// "Remove Filenames Not Cont. X": the same with the sense of the test turned round.
void RemoveFilenamesNotContaining(Workspace& ws);

/// Double-click on the file list: removes the selected entry unless the window is busy, then
/// rebuilds in every case.
void RemoveSelectedFile(Workspace& ws);

/// Key press on the file list: the Delete key (code 46) acts as a double-click; other keys do nothing.
void RemoveSelectedFileOnKey(Workspace& ws, int keyCode);

/// "Leave Out" in the view of the combined list, for full paths of that list. A path that is a
/// file-list entry leaves the file list (every equal entry; not while the window is busy, as with
/// a double-click); any other path, and one the folders list too, is left out of the folders' files
/// until ClearRemovals. Then one rebuild. Nothing happens for no paths.
void LeaveOutListedFiles(Workspace& ws, const QStringList& paths);
void LeaveOutListedFile(Workspace& ws, const QString& path);

/// "Clear Removals": forgets every rule and left-out path, then rebuilds, so the folders' files
/// come back; entries removed from the file list stay removed. Does nothing when none is in force.
void ClearRemovals(Workspace& ws);

/// "Clear List" under the file list: empties it unless the window is busy, then rebuilds in every case.
void ClearFileList(Workspace& ws);

} // namespace quillory
