#include "folders/folder_walker.h"

#include "core/error_trap.h"
#include "platform/app_error.h"
#include "platform/file_system.h"
#include "platform/ui.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace quillory {

namespace {

constexpr int SystemHiddenFolder = 22;       // directory, system, hidden
constexpr int SystemHiddenFolderLink = 1046; // the same plus reparse point

// The longest folder path that is still walked, and the longest subfolder name that is taken:
// MAX_PATH on Windows, PATH_MAX here.
int pathLimit(PathStyle style) {
    return style == PathStyle::Windows ? 260 : 4096;
}

bool isSystemFolderWord(int word) {
    return word == SystemHiddenFolder || word == SystemHiddenFolderLink;
}

// The failures after which a folder leaves the set without a message.
bool isUnreadableFolder(const AppError& e) {
    return e.number() == AppError::PermissionDenied || e.number() == AppError::PathNotFound;
}

// The windows-1252 byte of a character, or 63 ("?") when the code page lacks it.
int windows1252Code(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // The characters that code page puts between 128 and 159.
    static constexpr char16_t High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                          0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (High[i] != 0 && High[i] == c)
            return 128 + i;
    return 63;
}

struct IdentityHash {
    size_t operator()(const FolderIdentity& id) const { return std::hash<quint64>()(id.inode ^ (id.device << 32)); }
};

// The real folders one walk has taken into its sets. Links make a tree a graph: a link back to
// an ancestor would otherwise be walked forever, and two links to one folder would list it twice.
class TakenFolders {
public:
    explicit TakenFolders(FileSystem& fs) : m_fs(fs) {}
    // False when the folder is in the walk already. A folder whose identity cannot be told is taken.
    bool take(const QString& folder) {
        const std::optional<FolderIdentity> id = m_fs.folderIdentity(folder);
        return !id || m_taken.insert(*id).second;
    }

private:
    FileSystem& m_fs;
    std::unordered_set<FolderIdentity, IdentityHash> m_taken;
};

// False too when the folder cannot be examined: its own listing then decides.
bool isLinkToFolder(FileSystem& fs, const QString& folder) {
    try {
        return (fs.attributes(folder) & FileSystem::ReparsePoint) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

enum class Listing { Done, Unreadable };

// Lists a folder's subfolders into `found`. A listing failure never shows a box: "permission
// denied" and "path not found" take the folder out of the set, anything else only ends the listing.
Listing listSubfolders(Workspace& ws, const QString& folder, FolderSet& found, TakenFolders& taken, bool asGitSees) {
    const QChar sep = ws.separator();
    const int limit = pathLimit(ws.pathStyle);
    try {
        const QStringList names = ws.fs.subfolders(folder);
        for (const QString& name : names) {
            ws.ui.yield();
            if (name.size() >= limit || (!asGitSees && HasBadNameChars(name, ws.pathStyle)) ||
                name == QStringLiteral(".") || name == QStringLiteral(".."))
                continue;
            const QString path = folder + name + sep;
            // Git does not follow a link to a folder: walked, it would claim the real folder's
            // identity, and the real folder, met later under its own name, would be lost.
            if (asGitSees && isLinkToFolder(ws.fs, path))
                continue;
            if (taken.take(path))
                found.append(path);
        }
    } catch (const AppError& e) {
        if (isUnreadableFolder(e))
            return Listing::Unreadable;
    } catch (const std::exception&) {
    }
    return Listing::Done;
}

void walk(Workspace& ws, FolderSet& set, bool recurse, TakenFolders& taken, bool asGitSees) {
    Trap trap(ws.walkerErrorBox(), ErrorLocation(QStringLiteral("AddFolder"), QStringLiteral("GetSubDirectories2016"),
                                                 QStringLiteral("Vantrel")));
    FileSystem& fs = ws.fs;
    const int limit = pathLimit(ws.pathStyle);
    FolderSet found;

    for (qsizetype k = 0; k < set.size();) {
        const QString folder = set.at(k);
        bool unreadable = false;
        if (trap.when(108, [&] { return folder.size() < limit; })) {
            std::optional<int> word;
            ws.tellReadingFolder(folder);
            trap(110, [&] {
                // A folder without rights or gone since is left to the listing's rule below, so
                // that it leaves the set silently instead of showing a box.
                try {
                    word = fs.attributes(folder);
                } catch (const AppError& e) {
                    if (!isUnreadableFolder(e))
                        throw;
                    unreadable = true;
                }
            });
            trap(112, [&] { ws.ui.yield(); });
            if (unreadable ||
                trap.when(114, [&] { return !word || fs.isRootFolder(folder) || !isSystemFolderWord(*word); })) {
                if (unreadable || listSubfolders(ws, folder, found, taken, asGitSees) == Listing::Unreadable) {
                    const qsizetype first = set.indexOf(folder);
                    if (first >= 0) {
                        set.removeAt(first);
                        // The entry that followed the removed one now stands at a position one lower.
                        if (first <= k)
                            continue;
                    }
                }
            }
        }
        ++k;
    }

    if (trap.when(148, [&] { return recurse && !found.isEmpty(); }))
        walk(ws, found, true, taken, asGitSees);

    for (const QString& entry : std::as_const(found)) {
        trap(152, [&] { ws.ui.yield(); });
        if (trap.when(154, [&] { return fs.isRootFolder(entry) || !isSystemFolderWord(fs.attributes(entry)); }))
            trap(156, [&] { set.append(entry); });
    }
}

} // namespace

void GetSubDirectories2016(Workspace& ws, FolderSet& set, bool recurse, bool asGitSees) {
    // A walk reads the disk as it is now, not as an earlier command saw it.
    ws.fs.forgetListings();
    TakenFolders taken(ws.fs);
    for (const QString& folder : std::as_const(set))
        taken.take(folder);
    walk(ws, set, recurse, taken, asGitSees);
}

bool HasBadNameChars(const QString& name, PathStyle style) {
    if (style == PathStyle::Posix) {
        // Names are Unicode here, so nothing is lost in a conversion: only control characters are
        // refused. Surrogates (which also carry bytes that are not UTF-8) lie far above them.
        return std::any_of(name.begin(), name.end(), [](QChar c) {
            const char16_t code = c.unicode();
            return code < 32 || (code >= 127 && code <= 159);
        });
    }
    for (QChar c : name) {
        const int code = windows1252Code(c.unicode());
        if (code < 32 || (code >= 127 && code <= 159) || code == 63)
            return true;
    }
    return false;
}

QStringList GetFilesInFolder(Workspace& ws, QString folder, const QString& pattern) {
    if (!folder.endsWith(ws.separator()))
        folder += ws.separator();
    QStringList names = ws.fs.listFiles(folder, pattern);
    names.removeIf([&](const QString& name) { return !ws.fs.isExistingFile(folder + name); });
    return names;
}

bool IsExistingFile(Workspace& ws, const QString& path) {
    return ws.fs.isExistingFile(path);
}

} // namespace quillory
