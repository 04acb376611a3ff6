/*
 * Keeps an in-memory file system for tests, with the separator fixed at construction: '/' gives
 * case-sensitive paths with an existing root, '\\' gives case-insensitive ones. Every path is
 * normalised by key into the key of m_nodes, while m_names keeps each entry's name as first
 * written, for listings. Tests build the tree with addFolder and addFile and can inject failures,
 * roots and raw names per folder. The FileSystem methods then answer from these maps, and
 * subfolders logs every request in subfolderListings.
 */
#include "memory_file_system.h"

#include "platform/app_error.h"
#include "platform/posix_file_system.h"

using namespace quillory;

namespace {

class MemoryStream : public InputStream {
public:
    explicit MemoryStream(QByteArray data) : m_data(std::move(data)) {}
    bool atEnd() override { return m_pos >= m_data.size(); }
    QByteArray read(qint64 maxBytes) override {
        // mid past the end gives an empty array, so reading at the end returns nothing and leaves
        // the position unchanged.
        QByteArray part = m_data.mid(m_pos, maxBytes);
        m_pos += part.size();
        return part;
    }

private:
    QByteArray m_data;
    qsizetype m_pos = 0;
};

AppError pathNotFound() {
    return AppError(QStringLiteral("Path not found"), AppError::PathNotFound);
}

} // namespace

// With '\\' no node exists at first, and a folder counts as a root only after markRoot.
MemoryFileSystem::MemoryFileSystem(QChar separator) : m_sep(separator) {
    // The POSIX root always exists.
    if (m_sep == u'/')
        m_nodes[QString()] = Node{Directory, true, {}};
}

// With '/', "/a//b/" becomes "/a/b", and "/" becomes the empty key, which is the root node's key.
// With '\\', the pair at the start survives, so "\\\\srv\\x" keeps its leading double separator,
// and the result is upper-cased.
QString MemoryFileSystem::key(const QString& path) const {
    // Doubled separators are harmless in a path, as the platform takes them; letter case counts
    // only in POSIX form.
    QString k;
    k.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const bool keepLeadingPair = m_sep == u'\\' && i == 1;
        if (path[i] == m_sep && !k.isEmpty() && k.back() == m_sep && !keepLeadingPair)
            continue;
        k += path[i];
    }
    // Trailing separators are dropped, so "/a/" and "/a" share one key.
    while (!k.isEmpty() && k.back() == m_sep)
        k.chop(1);
    return m_sep == u'\\' ? k.toUpper() : k;
}

// "/a/b" gives "/a", and "/a" gives the empty root key; a key with no separator also gets the
// empty key.
QString MemoryFileSystem::parentOf(const QString& k) const {
    const qsizetype at = k.lastIndexOf(m_sep);
    return at < 0 ? QString() : k.left(at);
}

// With no separator, lastIndexOf gives -1 and the whole key is the name.
QString MemoryFileSystem::nameOf(const QString& k) const {
    return k.mid(k.lastIndexOf(m_sep) + 1);
}

// Creates missing ancestors from the nearest upward. For "/x/y/f" it makes "/x/y" (named "y"),
// then "/x" (named "x"), and stops when the next separator is at index 0.
void MemoryFileSystem::ensureParents(const QString& path) {
    // Parents take their names as the path writes them.
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == m_sep)
        --end;
    end = path.lastIndexOf(m_sep, end - 1);
    while (end > 0) {
        const QString parentPath = path.left(end);
        const QString k = key(parentPath);
        // Stops at the first ancestor already present, leaving its name and attributes untouched,
        // or at an empty key.
        if (k.isEmpty() || m_nodes.count(k))
            return;
        m_nodes[k] = Node{Directory, true, {}};
        m_names[k] = parentPath.mid(parentPath.lastIndexOf(m_sep) + 1);
        end = path.lastIndexOf(m_sep, end - 1);
        while (end > 0 && path[end - 1] == m_sep)
            --end;
    }
}

void MemoryFileSystem::addFolder(const QString& path, int attributes) {
    const QString k = key(path);
    ensureParents(path);
    // Replaces any node already at this key, even a file, and resets its name.
    m_nodes[k] = Node{attributes, true, {}};
    QString shown = path;
    while (shown.endsWith(m_sep))
        shown.chop(1);
    m_names[k] = shown.mid(shown.lastIndexOf(m_sep) + 1);
}

void MemoryFileSystem::addFile(const QString& path, int attributes, const QByteArray& contents) {
    const QString k = key(path);
    ensureParents(path);
    m_nodes[k] = Node{attributes, false, contents};
    m_names[k] = path.mid(path.lastIndexOf(m_sep) + 1);
}

// Removes the node and everything under it. Matching on key plus separator keeps "/a" from
// removing "/ab". Entries in m_names and m_modified stay behind.
void MemoryFileSystem::remove(const QString& path) {
    const QString k = key(path);
    for (auto it = m_nodes.begin(); it != m_nodes.end();) {
        if (it->first == k || it->first.startsWith(k + m_sep))
            it = m_nodes.erase(it);
        else
            ++it;
    }
}

void MemoryFileSystem::failSubfolders(const QString& folder, int number, const QString& description) {
    // An empty description becomes "Failure N", with N the given number.
    m_subfolderFailures[key(folder)] =
        Failure{number, description.isEmpty() ? QStringLiteral("Failure %1").arg(number) : description};
}

void MemoryFileSystem::failAttributes(const QString& path, int number, const QString& description) {
    m_attributeFailures[key(path)] =
        Failure{number, description.isEmpty() ? QStringLiteral("Failure %1").arg(number) : description};
}

void MemoryFileSystem::markRoot(const QString& folder) {
    m_roots.append(key(folder));
}

// Raw names are listed before the real children, unsorted, and not checked against any node.
void MemoryFileSystem::addRawSubfolderName(const QString& folder, const QString& name) {
    m_rawNames[key(folder)].append(name);
}

QString MemoryFileSystem::nameFor(const QString& k) const {
    auto it = m_names.find(k);
    return it == m_names.end() ? nameOf(k) : it->second;
}

// Scans every node. The k != folderKey check drops the root, whose own parentOf is also empty.
QStringList MemoryFileSystem::childrenOf(const QString& folderKey, bool folders) const {
    QStringList names;
    for (const auto& [k, node] : m_nodes)
        if (node.folder == folders && parentOf(k) == folderKey && k != folderKey)
            names.append(nameFor(k));
    SortInListingOrder(names);
    return names;
}

// An injected failure wins over existence, so even a missing path throws that failure instead of
// path-not-found.
int MemoryFileSystem::attributes(const QString& path) {
    const QString k = key(path);
    if (auto f = m_attributeFailures.find(k); f != m_attributeFailures.end())
        throw AppError(f->second.description, f->second.number);
    auto it = m_nodes.find(k);
    if (it == m_nodes.end())
        throw pathNotFound();
    return it->second.attributes;
}

bool MemoryFileSystem::isRootFolder(const QString& path) {
    const QString k = key(path);
    // With '/', "/" or "//" normalise to the empty key and count as the root, but an empty path
    // does not.
    return m_roots.contains(k) || (m_sep == u'/' && k.isEmpty() && !path.isEmpty());
}

QStringList MemoryFileSystem::subfolders(const QString& folder) {
    // Recorded before any check, so listings that fail or hit missing folders still appear.
    subfolderListings.append(folder);
    const QString k = key(folder);
    if (auto f = m_subfolderFailures.find(k); f != m_subfolderFailures.end())
        throw AppError(f->second.description, f->second.number);
    auto it = m_nodes.find(k);
    // The POSIX root passes even after remove has cleared every node.
    if (!(k.isEmpty() && m_sep == u'/') && (it == m_nodes.end() || !it->second.folder))
        throw pathNotFound();
    QStringList names = m_rawNames.count(k) ? m_rawNames.at(k) : QStringList();
    names.append(childrenOf(k, true));
    return names;
}

std::optional<FolderIdentity> MemoryFileSystem::folderIdentity(const QString& path) {
    const QString k = key(path);
    auto it = m_nodes.find(k);
    if (it == m_nodes.end() || !it->second.folder)
        return std::nullopt;
    // Numbers are handed out on first request from 1 upward and stay fixed per key. The first
    // folder asked gets 1 and the next 2, and asking again for the first still gives 1. Removing
    // and re-adding a folder keeps its number.
    const auto id = m_identities.try_emplace(k, m_identities.size() + 1).first->second;
    return FolderIdentity{1, id};
}

QStringList MemoryFileSystem::listFiles(const QString& folder, const QString& pattern) {
    QStringList names = childrenOf(key(folder), false);
    // Only files are listed; folders never appear here.
    names.removeIf([&](const QString& name) { return !WildcardMatches(name, pattern); });
    return names;
}

bool MemoryFileSystem::isExistingFile(const QString& path) {
    auto it = m_nodes.find(key(path));
    return it != m_nodes.end() && !it->second.folder;
}

std::optional<qint64> MemoryFileSystem::fileSize(const QString& path) {
    auto it = m_nodes.find(key(path));
    if (it == m_nodes.end() || it->second.folder)
        return std::nullopt;
    return it->second.contents.size();
}

bool MemoryFileSystem::lastModifiedKnown(const QString& path) {
    // True for any existing node, even one with no time set, in which case lastModified still
    // returns nullopt.
    return m_nodes.count(key(path)) != 0;
}

void MemoryFileSystem::setLastModified(const QString& path, const QDateTime& time) {
    m_modified[key(path)] = time;
}

std::optional<QDateTime> MemoryFileSystem::lastModified(const QString& path) {
    const auto it = m_modified.find(key(path));
    // A time set for a path that no longer exists reads as unknown, and it returns if the path is
    // added again.
    if (it == m_modified.end() || m_nodes.count(it->first) == 0)
        return std::nullopt;
    return it->second;
}

std::unique_ptr<InputStream> MemoryFileSystem::openRead(const QString& path) {
    auto it = m_nodes.find(key(path));
    if (it == m_nodes.end() || it->second.folder)
        throw AppError(QStringLiteral("File not found"), 53);
    // The stream holds its own QByteArray, so later writes to the file do not change what an open
    // stream reads.
    return std::make_unique<MemoryStream>(it->second.contents);
}

void MemoryFileSystem::writeFile(const QString& path, const QByteArray& data, bool append) {
    const QString k = key(path);
    auto it = m_nodes.find(k);
    if (it != m_nodes.end() && it->second.folder)
        throw AppError(QStringLiteral("Path/File access error"), 75);
    // A new path becomes an Archive file, and any missing parent folders are created.
    if (it == m_nodes.end())
        addFile(path, Archive);
    Node& node = m_nodes[k];
    // With append the data goes after the existing contents; otherwise it replaces them.
    node.contents = append ? node.contents + data : data;
}
