#pragma once

#include "core/path_rules.h"
#include "core/workspace.h"

#include <QString>
#include <QStringList>

namespace quillory {

class FileSystem;

/// The start folder of the chooser being shown; kept until the next call.
extern QString BrowseStartFolder;

/// The modal folder chooser over the main window: the chosen folder's full path ("/" for the
/// root, otherwise without a trailing separator), or empty text on cancel.
QString BrowseFolder(Workspace& ws, const QString& promptText, const QString& startFolder);

/// An ordered collection of folder paths, each ending in a separator; repeats allowed.
using FolderSet = QStringList;

/// Extends `set` in place by the subfolders of its folders, breadth-first; every depth when
/// `recurse`, else the first level. Reports its own failures in the walker's box. Folder names
/// HasBadNameChars refuses are left out unless `asGitSees` (where Git decides what is taken); then
/// links to folders are left out, as Git does not follow them.
void GetSubDirectories2016(Workspace& ws, FolderSet& set, bool recurse = false, bool asGitSees = false);

/// The names of the files in one folder that match `pattern`, in listing order (empty when none).
QStringList GetFilesInFolder(Workspace& ws, QString folder, const QString& pattern);

/// True when the path names an existing file (not a folder).
bool IsExistingFile(Workspace& ws, const QString& path);

/// True when the folder name holds a character the walker refuses: a control character, and in
/// the Windows style also any character windows-1252 lacks.
bool HasBadNameChars(const QString& name, PathStyle style);

} // namespace quillory
