#pragma once

#include <QString>

namespace quillory {

class EntryList;
class Workspace;

/// Removes from `list` every entry whose whole path contains `text`, ignoring letter case; a plain
/// substring, no wildcards, no trimming. Takes the count once and yields before each entry.
void RemoveItemsContaining(Workspace& ws, EntryList& list, const QString& text);

/// Removes from `list` every entry whose whole path does not contain `text`, ignoring letter case.
void RemoveItemsNotContaining(Workspace& ws, EntryList& list, const QString& text);

/// "Remove Filenames Containing X": asks for the text, then filters the file list and the combined
/// list without a rebuild.
void RemoveFilenamesContaining(Workspace& ws);

/// "Remove Filenames Not Cont. X": the same with the sense of the test turned round.
void RemoveFilenamesNotContaining(Workspace& ws);

/// Double-click on the file list: removes the selected entry unless the window is busy, then
/// rebuilds in every case.
void RemoveSelectedFile(Workspace& ws);

/// Key press on the file list: the Delete key (code 46) acts as a double-click; other keys do nothing.
void RemoveSelectedFileOnKey(Workspace& ws, int keyCode);

/// "Clear List" under the file list: empties it unless the window is busy, then rebuilds in every case.
void ClearFileList(Workspace& ws);

} // namespace quillory
