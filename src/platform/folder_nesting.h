#pragma once

#include <vector>

#include <QChar>
#include <QString>
#include <QStringList>

namespace quillory {

/// A folder or a file of paths nested by folder.
struct FolderNode {
    QString name; ///< as the path spells it: the top of the file system ("/x") is an empty name
    bool folder = false;
    qsizetype first = 0;              ///< the input's index of the first path at or below it; a file's own
    std::vector<FolderNode> children; ///< a folder's, in the order the paths first name them
};

/// Paths nested by folder below the folder they all share.
struct FolderNesting {
    QStringList sharedNames;     ///< the folders every path is below, as split: {"", "home", "ann"}
    std::vector<FolderNode> top; ///< what lies in the shared folder
};

/// `paths`, in list order, split at `separator` and nested: each folder appears once however often
/// the list returns to it, folders and files in the order the list first names them. Every path is
/// a file node of its own, so a path named twice gives two with the same name; a folder and a file
/// of one name are two nodes. A path without a separator is a file in the shared folder.
FolderNesting NestByFolder(const QStringList& paths, QChar separator);

/// The shared folder as one path, as a tree's first line names it: "/home/ann", "/" or "C:\\"; "."
/// when there is none.
QString SharedFolderName(const QStringList& sharedNames, QChar separator);

/// The folder all of `paths` are below (see SharedFolderName); empty for no paths.
QString SharedFolder(const QStringList& paths, QChar separator);

/// The nesting as a document outline shows it: the shared folder, when there is one, as a single
/// top node named by its path ("/home/ann", "/", "C:") that leads to the first path; otherwise the
/// top of the file system is named by the separator. Empty for no paths.
std::vector<FolderNode> OutlineNodes(const QStringList& paths, QChar separator);

} // namespace quillory
