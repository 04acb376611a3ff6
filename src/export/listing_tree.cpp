#include "export/listing_tree.h"

#include "core/entry_list.h"
#include "export/export_frame.h"
#include "platform/file_system.h"
#include "platform/visible_names.h"

#include <vector>

#include <QHash>

namespace quillory {

namespace {

struct Node {
    QString name;
    qint64 size = 0; // a folder's: the known sizes below it
    std::optional<qint64> ownSize;
    bool folder = false;
    std::vector<int> children;
    QHash<QString, int> byName;
};

// Control characters would break the drawing: a name stays on its own line. Bidirectional controls
// would reorder it: they show as VisibleName shows them.
QString Printable(const QString& name) {
    QString shown = VisibleName(name);
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'?';
    return shown;
}

QString Counted(qsizetype n, const char* one, const char* many) {
    return QString::number(n) + u' ' + QLatin1String(n == 1 ? one : many);
}

class Tree {
public:
    explicit Tree(QString rootName) { m_nodes.push_back(Node{std::move(rootName), 0, std::nullopt, true, {}, {}}); }

    void add(const QStringList& below, std::optional<qint64> size) {
        std::vector<int> chain{0}; // the folders it is in, from the top, then the file
        for (qsizetype i = 0; i < below.size(); ++i) {
            const bool file = i == below.size() - 1;
            Node& parent = m_nodes[chain.back()];
            if (const auto found = parent.byName.constFind(below[i]); found != parent.byName.cend()) {
                if (file)
                    return; // named before
                chain.push_back(*found);
                continue;
            }
            const int next = static_cast<int>(m_nodes.size());
            parent.byName.insert(below[i], next);
            parent.children.push_back(next);
            m_nodes.push_back(Node{below[i], 0, size, !file, {}, {}}); // after the last use of `parent`
            file ? ++m_files : ++m_folders;
            chain.push_back(next);
        }
        for (const int at : chain)
            m_nodes[at].size += size.value_or(0);
    }

    QStringList lines() const {
        QStringList out;
        out << line(0, QString());
        draw(0, QString(), out);
        out << QString()
            << Counted(m_folders + 1, "directory", "directories") + QStringLiteral(", ") +
                   Counted(m_files, "file", "files");
        return out;
    }

private:
    QString line(int at, const QString& lead) const {
        const Node& node = m_nodes[at];
        const std::optional<qint64> size = node.folder ? std::optional<qint64>(node.size) : node.ownSize;
        return lead + u'[' + TreeSizeText(size) + QStringLiteral("]  ") + Printable(node.name);
    }

    // Depth is bounded by the length of a path, a few thousand folders at most.
    void draw(int at, const QString& prefix, QStringList& out) const {
        const std::vector<int>& children = m_nodes[at].children;
        for (size_t i = 0; i < children.size(); ++i) {
            const bool last = i + 1 == children.size();
            out << line(children[i], prefix + (last ? QStringLiteral("└── ") : QStringLiteral("├── ")));
            if (m_nodes[children[i]].folder)
                draw(children[i], prefix + (last ? QStringLiteral("    ") : QStringLiteral("│   ")), out);
        }
    }

    std::vector<Node> m_nodes;
    qsizetype m_folders = 0;
    qsizetype m_files = 0;
};

} // namespace

QString TreeSizeText(std::optional<qint64> size) {
    if (!size)
        return QStringLiteral("   ?");
    if (*size < 1024)
        return QString::number(*size).rightJustified(4);
    static const char Units[] = "KMGTPE";
    double value = static_cast<double>(*size) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 5) {
        value /= 1024;
        ++unit;
    }
    const QString text = QString::number(value, 'f', value < 9.95 ? 1 : 0) + QLatin1Char(Units[unit]);
    return text.rightJustified(4);
}

namespace {

QList<QStringList> SplitPaths(const QStringList& paths, QChar separator) {
    QList<QStringList> parts;
    parts.reserve(paths.size());
    for (const QString& path : paths)
        parts << path.split(separator);
    return parts;
}

// How many leading folder names every path shares.
qsizetype SharedFolderCount(const QList<QStringList>& parts) {
    qsizetype shared = parts.isEmpty() ? 0 : parts.first().size() - 1;
    for (const QStringList& segments : parts) {
        const qsizetype folders = segments.size() - 1;
        qsizetype same = 0;
        while (same < shared && same < folders && segments[same] == parts.first()[same])
            ++same;
        shared = same;
    }
    return shared;
}

QString FolderName(const QStringList& names, QChar separator) {
    if (names.isEmpty())
        return QStringLiteral(".");
    // "/" or "C:\" for the top of a drive
    return names.size() == 1 ? names.first() + separator : names.join(separator);
}

} // namespace

QString SharedFolder(const QStringList& paths, QChar separator) {
    const QList<QStringList> parts = SplitPaths(paths, separator);
    return parts.isEmpty() ? QString() : FolderName(parts.first().mid(0, SharedFolderCount(parts)), separator);
}

QStringList DrawTree(const QList<TreeFile>& files, QChar separator) {
    if (files.isEmpty())
        return {};
    QStringList paths;
    for (const TreeFile& file : files)
        paths << file.path;
    const QList<QStringList> parts = SplitPaths(paths, separator);
    const qsizetype shared = SharedFolderCount(parts);
    Tree tree(FolderName(parts.first().mid(0, shared), separator));
    for (qsizetype i = 0; i < files.size(); ++i)
        tree.add(parts[i].mid(shared), files[i].size);
    return tree.lines();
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
    for (int i = 1; i <= count; ++i) {
        const QString path = ws.combinedList.text(i);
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
        listed += path.isEmpty() || path == target ? 0 : 1;
    }
    return listed;
}

QString ListingTreeOf(Workspace& ws, const std::vector<int>& indices) {
    QList<TreeFile> files;
    files.reserve(static_cast<qsizetype>(indices.size()));
    for (const int i : indices) {
        const QString path = ws.combinedList.text(i);
        files.push_back({path, TreeFileSize(ws, path)});
    }
    return TreeText(files, ws.separator());
}

} // namespace quillory
