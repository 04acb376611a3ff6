#include "folders/folder_walker.h"

// Scaffolding until the folder walker lands.

void GetSubDirectories2016(Workspace&, FolderSet&, bool) {}
QStringList GetFilesInFolder(Workspace&, QString, const QString&) { return {}; }
bool IsExistingFile(Workspace&, const QString&) { return false; }
bool HasBadNameChars(const QString&) { return false; }
QString CleanPath(const QString& path, PathStyle) { return path; }
QString GetExtension(const QString& path) { return path; }
bool IsFolder(Workspace&, const QString&) { return false; }
