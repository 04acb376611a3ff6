/*
 * Draws files as a size-annotated tree in the manner of `tree -h --du`. The paths are nested by
 * folder with NestByFolder, and TreeDrawing walks that nesting depth first. It writes one line per
 * file and folder and adds sizes upward, so a folder's line is filled in only after its children
 * are drawn. The Workspace functions gather the paths, ask the file system for each size and join
 * the lines with line feeds. A whole listing leaves out empty paths and the export target.
 */
#include "export/listing_tree.h"

#include "core/entry_list.h"
#include "export/export_frame.h"
#include "platform/file_system.h"
#include "platform/folder_nesting.h"
#include "platform/visible_names.h"

#include <vector>

#include <QSet>

namespace quillory {

namespace {

// Control characters would break the drawing: a name stays on its own line. Bidirectional controls
// would reorder it: they show as VisibleName shows them.
QString Printable(const QString& name) {
    // VisibleName runs first; any control characters left in its result are then replaced by '?'.
    QString shown = VisibleName(name);
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'?';
    return shown;
}

QString Counted(qsizetype n, const char* one, const char* many) {
    // The singular form is used only for exactly one, so 0 gives "0 directories".
    return QString::number(n) + u' ' + QLatin1String(n == 1 ? one : many);
}

QString TreeLine(const QString& lead, std::optional<qint64> size, const QString& name) {
    // For example, lead "├── ", 1536 bytes and "a.txt" give "├── [1.5K]  a.txt".
    return lead + u'[' + TreeSizeText(size) + QStringLiteral("]  ") + Printable(name);
}

// The drawing of a nesting: a folder's line holds the sum of the sizes below it, known only once
// they are drawn.
class TreeDrawing {
public:
    explicit TreeDrawing(const QList<TreeFile>& files) : m_files(files) {}

    QStringList lines(const FolderNesting& nesting, QChar separator) {
        // The first line is a placeholder for the top folder, whose total is known only once
        // everything below it is drawn.
        QStringList out{QString()};
        const qint64 size = drawBelow(nesting.top, QString(), out);
        out.first() = TreeLine(QString(), size, SharedFolderName(nesting.sharedNames, separator));
        out << QString()
            << Counted(m_folderCount + 1, "directory", "directories") + QStringLiteral(", ") +
                   Counted(m_fileCount, "file", "files");
        return out;
    }

private:
    // Draws `nodes` below `prefix`; returns the known sizes they hold. Depth is bounded by the
    // length of a path.
    qint64 drawBelow(const std::vector<FolderNode>& nodes, const QString& prefix, QStringList& out) {
        // A path named twice is drawn once.
        std::vector<const FolderNode*> shown;
        QSet<QString> files;
        for (const FolderNode& node : nodes) {
            // Only files are dropped when a folder names them twice; a folder node is drawn each
            // time it appears.
            if (node.folder || !files.contains(node.name))
                shown.push_back(&node);
            if (!node.folder)
                files.insert(node.name);
        }
        qint64 total = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            const FolderNode& node = *shown[i];
            const bool last = i + 1 == shown.size();
            const QString lead = prefix + (last ? QStringLiteral("└── ") : QStringLiteral("├── "));
            if (!node.folder) {
                // node.first indexes the list given to the constructor. An unknown size adds
                // nothing to the total but still draws as "?".
                const std::optional<qint64> size = m_files[node.first].size;
                out << TreeLine(lead, size, node.name);
                total += size.value_or(0);
                ++m_fileCount;
                continue;
            }
            // The folder's line is reserved before its children are appended, then filled in with
            // their summed size.
            const qsizetype line = out.size();
            out << QString();
            const qint64 size =
                drawBelow(node.children, prefix + (last ? QStringLiteral("    ") : QStringLiteral("│   ")), out);
            out[line] = TreeLine(lead, size, node.name);
            total += size;
            ++m_folderCount;
        }
        return total;
    }

    const QList<TreeFile>& m_files;
    qsizetype m_folderCount = 0;
    qsizetype m_fileCount = 0;
};

} // namespace

QString TreeSizeText(std::optional<qint64> size) {
    if (!size)
        return QStringLiteral("   ?");
    // Below 1024 bytes the plain count is padded to four columns, so 34 gives "  34".
    if (*size < 1024)
        return QString::number(*size).rightJustified(4);
    static const char Units[] = "KMGTPE";
    double value = static_cast<double>(*size) / 1024;
    int unit = 0;
    // Divides by 1024 per unit and stops at E: 1536 gives 1.5 in K, and 3040870 gives 2.9 in M.
    while (value >= 1024 && unit < 5) {
        value /= 1024;
        ++unit;
    }
    // One decimal is shown only below 9.95. So 12288 bytes (12.0) shows as " 12K", and 9.96 rounds
    // to "10K" rather than a five-column "10.0K".
    const QString text = QString::number(value, 'f', value < 9.95 ? 1 : 0) + QLatin1Char(Units[unit]);
    return text.rightJustified(4);
}

QStringList DrawTree(const QList<TreeFile>& files, QChar separator) {
    if (files.isEmpty())
        return {};
    QStringList paths;
    paths.reserve(files.size());
    for (const TreeFile& file : files)
        paths << file.path;
    return TreeDrawing(files).lines(NestByFolder(paths, separator), separator);
}

namespace {

std::optional<qint64> TreeFileSize(Workspace& ws, const QString& path) {
    try {
        return ws.fs.fileSize(path);
    } catch (...) {
        return std::nullopt; // drawn with an unknown size; its entry tells why it cannot be read
    }
}

QString TreeText(const QList<TreeFile>& files, QChar separator) {
    QString text;
    for (const QString& line : DrawTree(files, separator))
        text += line + u'\n';
    return text;
}

} // namespace

QString ListingTree(Workspace& ws, const QString& target) {
    QList<TreeFile> files;
    const int count = ws.combinedList.count();
    files.reserve(count);
    // The combined list is indexed from 1 to count.
    for (int i = 1; i <= count; ++i) {
        const QString path = ws.combinedList.text(i);
        // ListedFileCount applies this same test, so its count matches the files drawn here.
        if (path.isEmpty() || IsExportTarget(ws, path, target))
            continue;
        files.push_back({path, TreeFileSize(ws, path)});
    }
    return TreeText(files, ws.separator());
}

qsizetype ListedFileCount(Workspace& ws, const QString& target) {
    qsizetype listed = 0;
    const int count = ws.combinedList.count();
    for (int i = 1; i <= count; ++i) {
        const QString path = ws.combinedList.text(i);
        listed += path.isEmpty() || IsExportTarget(ws, path, target) ? 0 : 1;
    }
    return listed;
}

QString ListingTreeOf(Workspace& ws, const std::vector<int>& indices) {
    QList<TreeFile> files;
    files.reserve(static_cast<qsizetype>(indices.size()));
    // Every index is drawn as given, with no empty-path or target check.
    for (const int i : indices) {
        const QString path = ws.combinedList.text(i);
        files.push_back({path, TreeFileSize(ws, path)});
    }
    return TreeText(files, ws.separator());
}

} // namespace quillory
