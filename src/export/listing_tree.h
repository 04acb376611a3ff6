#pragma once

#include "core/workspace.h"

#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

namespace quillory {

/// A file the tree shows: its path and its size, when known.
struct TreeFile {
    QString path;
    std::optional<qint64> size;
};

/// A size as `tree -h` shows it, in four columns: "  34", "1.5K", " 12K", "2.9M"; "   ?" when not
/// known.
QString TreeSizeText(std::optional<qint64> size);

/// The files drawn as `tree -h --du` draws a folder: the folder all of them share on the first
/// line, then every folder and file below it with box-drawing branches, each with its size (a
/// folder's is the sum of the sizes below it), then a blank line and "N directories, M files"
/// (the top folder counted). Folders and files keep the order in which the list first names them;
/// a path named twice is drawn once. Control characters in names show as "?", so each name stays
/// on its line. Empty for no files.
QStringList DrawTree(const QList<TreeFile>& files, QChar separator);

/// The tree of the files in the combined list, sized from the file system, the export's own
/// `target` left out; lines end in "\n".
QString ListingTree(Workspace& ws, const QString& target);

/// The tree of the entries at `indices` of the combined list (those a listing wrote), sized from
/// the file system; lines end in "\n".
QString ListingTreeOf(Workspace& ws, const std::vector<int>& indices);

/// The files of the combined list a listing of `target` holds when it is not stopped: every
/// path but the target's own.
qsizetype ListedFileCount(Workspace& ws, const QString& target);

/// The heading a paged listing gives the tree.
inline const QString TreeHeading = QStringLiteral("Tree of the listed files");

} // namespace quillory
