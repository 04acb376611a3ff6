#pragma once

#include <QString>
#include <QStringList>

#include "shell/workspace.h"

class FileSystem;

/// An ordered collection of folder paths, each ending in a separator; repeats allowed.
using FolderSet = QStringList;

/// Extends `set` in place by the subfolders of its folders, breadth-first; every depth when
/// `recurse`, else the first level. Reports its own failures in the walker's box.
void GetSubDirectories2016(Workspace& ws, FolderSet& set, bool recurse = false);

/// The names of the files in one folder that match `pattern`, in listing order (empty when none).
QStringList GetFilesInFolder(Workspace& ws, QString folder, const QString& pattern);

/// True when the path names an existing file (not a folder).
bool IsExistingFile(Workspace& ws, const QString& path);

/// True when the folder name holds a character the walker refuses (through windows-1252).
bool HasBadNameChars(const QString& name);

/// Doubled separators made single; a leading run of separators made exactly two (Windows style)
/// or exactly one (POSIX style).
QString CleanPath(const QString& path, PathStyle style);

/// The text after the path's last dot, or the whole path (see the rules in the source).
QString GetExtension(const QString& path);

/// True when the path names an existing folder; never fails.
bool IsFolder(Workspace& ws, const QString& path);
