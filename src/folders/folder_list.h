#pragma once

#include <QStringList>

namespace quillory {

class Workspace;

// The folder list commands (ListView3 and the buttons under it). Each ends with a rebuild of the
// combined list, except a removal asked for while the window is busy.

/// "Add Folder(s)": the chosen folder enters the folder list, ending in one separator.
void AddChosenFolder(Workspace& ws);
/// "Add All Subfolders In Folder": the chosen folder and every folder of its tree enter the list.
void AddChosenFolderWithSubfolders(Workspace& ws);
/// "Clear List" under the folder list, whatever the busy state.
void ClearFolderList(Workspace& ws);
/// Double-click or Delete: removes the selected folder entry unless the window is busy.
void RemoveSelectedFolder(Workspace& ws);
/// A drop onto the folder list: folders enter it, files go to the file list as dropped.
void DropOnFolderList(Workspace& ws, const QStringList& paths);
/// Refills the folder list from the form stored at closing (each entry followed by ";"), entries
/// as they were, repeats and folders gone since included. Rebuilds nothing.
void RestoreFolderList(Workspace& ws);

} // namespace quillory
