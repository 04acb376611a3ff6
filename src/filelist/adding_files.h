#pragma once

#include <QString>
#include <QStringList>

namespace quillory {

class Workspace;

/// "Add File(s)": the open-file dialog with multiple selection; the chosen files are appended to the
/// file list, then the combined list is rebuilt. A cancel changes nothing and rebuilds nothing.
void AddFiles(Workspace& ws);

/// "Add All File(s) In Folder": asks for an extension and a folder, appends every file of that
/// extension in the folder's tree (skipping "~" names and files whose attribute word is exactly 34),
/// then rebuilds.
void AddAllFilesInFolder(Workspace& ws);

/// A drop onto the file list: each dropped folder adds every file of its tree under the same
/// skipping rules, any other path is appended as dropped; one rebuild after the last. A path that
/// cannot be examined is left out and the others are still handled.
void DropOntoFileList(Workspace& ws, const QStringList& paths);

} // namespace quillory
