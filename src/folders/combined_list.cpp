#include "folders/combined_list.h"

#include "core/entry_list.h"
#include "core/error_trap.h"
#include "core/exclude_patterns.h"
#include "core/removals.h"
#include "core/workspace.h"
#include "folders/folder_walker.h"
#include "folders/listed_folder_filter.h"
#include "platform/app_error.h"
#include "platform/file_system.h"
#include "platform/ui.h"

#include <memory>
#include <optional>

#include <QSet>

namespace quillory {

namespace {
constexpr int HiddenArchiveOnly = 34;

// A file deleted since its folder was listed is simply no longer there: it is left out without a
// box, rather than kept to fail again at export.
bool takenByAttributes(Workspace& ws, const QString& path) {
    try {
        return !ws.fs.attributesAre(path, HiddenArchiveOnly);
    } catch (const AppError& e) {
        if (e.number() == AppError::PathNotFound)
            return false;
        throw;
    }
}
// A file the selection's contents options leave out, counted in `skipped`. A file that cannot be
// read is kept: its export reports why.
bool takenByContents(Workspace& ws, const QString& path) {
    const WalkSelection& selection = ws.selection;
    try {
        if (selection.maxSize >= 0) {
            if (const std::optional<qint64> size = ws.fs.fileSize(path); size && *size > selection.maxSize) {
                ++ws.skipped.tooLarge;
                return false;
            }
        }
        if (selection.skipBinary) {
            const std::unique_ptr<InputStream> in = ws.fs.openRead(path);
            if (in && LooksBinary(in->read(BinaryProbeSize))) {
                ++ws.skipped.binary;
                return false;
            }
        }
    } catch (const AppError&) {
    }
    return true;
}
} // namespace

void CorrelateListviewsWrapper(Workspace& ws) {
    ws.requestRebuild();
}

void RebuildCombinedList(Workspace& ws) {
    Trap trap(ws.errorBox(), ErrorLocation(QStringLiteral("Main"), QStringLiteral("CorrelateListviewsWrapper")));
    const QChar sep = ws.separator();
    const QString filter = ws.filterText;
    // Copied, as the filter text is: an edit of the filter box during this walk's yields is the
    // next listing's.
    const QStringList extensions = ws.selection.extensions;
    const bool everything = filter == QStringLiteral("*") && extensions.isEmpty();
    const QString lowerFilter = filter.toLower();
    const auto extensionTaken = [&](const QString& path) {
        const QString extension = GetExtension(path).toLower();
        return extensions.isEmpty() ? extension == lowerFilter : extensions.contains(extension);
    };
    ws.skipped = WalkSkipped();
    const ExcludePatterns excludes(ws.selection.excludes);
    const RemovalMatcher removed(ws.removals);

    // A rebuild started from a yield of another busy command leaves that command's hourglass.
    const bool othersBusy = ws.busy();
    trap(100, [&] { ws.ui.setPointer(Ui::Hourglass); });
    trap(102, [&] { ws.combinedList.clear(); });
    // Whatever earlier commands' listings remembered is not this rebuild's to use.
    ws.fs.forgetListings();
    trap(104, [&] { ws.combinedList.appendMany(ws.fileList.texts()); });

    // A file reached through more than one folder entry is listed once, for the first.
    QSet<QString> fromFolders;
    int folderCount = 0;
    if (trap.when(112, [&] { return ws.folderList.count() > 0; })) {
        folderCount = trap.value(116, 0, [&] { return ws.folderList.count(); });
        for (int j = 1; j <= folderCount; ++j) {
            // Cleared from a yield: the entries left to walk are gone, not a failure per entry.
            if (j > ws.folderList.count())
                break;
            const QString entry = trap.value(118, QString(), [&] { return ws.folderList.text(j); });
            if (!trap.when(120, [&] { return !entry.isEmpty() && IsFolder(ws, entry); }))
                continue;
            // A repository that cannot be read is reported before its folders are read.
            ListedFolderFilter selected(ws, entry + sep, excludes);
            if (selected.refused())
                continue;
            FolderSet set;
            trap(122, [&] { set.append(entry + sep); });
            trap(124, [&] { GetSubDirectories2016(ws, set, true, selected.takesEveryName()); });
            for (const QString& listed : std::as_const(set)) {
                // Listing thousands of folders takes seconds: let the window paint between them.
                trap(126, [&] { ws.ui.yield(); });
                const QString folder = trap.value(128, QString(), [&] { return listed.left(listed.size() - 1); });
                if (selected.skipsFolder(folder))
                    continue;
                ws.tellReadingFolder(folder);
                const QStringList names =
                    trap.value(134, QStringList(), [&] { return GetFilesInFolder(ws, folder, QStringLiteral("*.*")); });
                QStringList taken;
                for (const QString& name : names) {
                    if (!selected.gitDecides() && !trap.when(138, [&] { return !name.startsWith(u'~'); }))
                        continue;
                    const QString path = folder + sep + name;
                    // Under Git's view, Git alone says which hidden files are taken.
                    if (!selected.gitDecides() && !trap.when(142, [&] { return takenByAttributes(ws, path); }))
                        continue;
                    if (!everything && !trap.when(148, [&] { return extensionTaken(path); }))
                        continue;
                    if (selected.skipsFile(name, path))
                        continue;
                    QString cleaned = CleanPath(path, ws.pathStyle);
                    if (removed.removes(cleaned))
                        continue;
                    if (fromFolders.contains(cleaned))
                        continue;
                    fromFolders.insert(cleaned);
                    if (ws.selection.filtersContents() && !takenByContents(ws, path))
                        continue;
                    taken.append(std::move(cleaned));
                }
                trap(everything ? 146 : 150, [&] { ws.combinedList.appendMany(taken); });
            }
        }
    }
    ws.fs.forgetListings();
    trap(158, [&] { ws.leaveBusyState(othersBusy); });
    ws.tellCombinedListChanged();
}

} // namespace quillory
