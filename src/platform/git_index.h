#pragma once

#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quillory {

/// The mode of an index entry that is a submodule (a commit of another repository).
inline constexpr quint32 GitlinkMode = 0160000;
/// The mode of an entry of a sparse index that stands for a whole folder.
inline constexpr quint32 SparseFolderMode = 040000;

/// One entry of a Git index: its path as the index holds it (bytes, "/" between names) and mode.
struct GitIndexEntry {
    QByteArray path;
    quint32 mode = 0;
};

/// Reads the entries of an index file (versions 2, 3 and 4) whose object names are `hashSize`
/// bytes long (20 for SHA-1, 32 for SHA-256). Returns why the file cannot be read, in Git's words
/// where Git has some ("index file smaller than expected", "index file corrupt (...)"); empty when
/// `entries` holds them all.
QString ReadGitIndex(QByteArrayView data, qsizetype hashSize, std::vector<GitIndexEntry>& entries);

} // namespace quillory
