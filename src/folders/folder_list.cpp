#include "folders/folder_list.h"

#include "core/entry_list.h"
#include "core/error_trap.h"
#include "core/workspace.h"
#include "folders/combined_list.h"
#include "folders/folder_walker.h"
#include "platform/file_system.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

namespace quillory {

namespace {

Trap commandTrap(Workspace& ws, const char* procedure) {
    return Trap(ws.errorBox(), ErrorLocation(QStringLiteral("Form1"), QString::fromLatin1(procedure)));
}

QString chooseFolder(Workspace& ws, Trap& trap) {
    return trap.value(100, QString(), [&] {
        return BrowseFolder(ws, QStringLiteral("Please select folder:"), ReadSetting(ws.settings, Keys::LastFolderDot));
    });
}

// Network paths exist only in the Windows path style.
bool isNetworkPath(const Workspace& ws, const QString& path) {
    return ws.pathStyle == PathStyle::Windows && path.startsWith(QStringLiteral("\\\\"));
}

} // namespace

void AddChosenFolder(Workspace& ws) {
    Trap trap = commandTrap(ws, "PushButton15_Click");
    const QString chosen = chooseFolder(ws, trap);
    const bool othersBusy = ws.busy();
    if (trap.when(102, [&] { return !chosen.isEmpty(); })) {
        trap(104, [&] { ws.ui.setPointer(Ui::Hourglass); });
        if (trap.when(106, [&] { return isNetworkPath(ws, chosen); }))
            trap(108, [&] { ws.folderList.append(chosen + ws.separator()); });
        else
            trap(110, [&] { ws.folderList.append(CleanPath(chosen + ws.separator(), ws.pathStyle)); });
        trap(112, [&] { ws.leaveBusyState(othersBusy); });
    }
    trap(114, [&] { CorrelateListviewsWrapper(ws); });
}

void AddChosenFolderWithSubfolders(Workspace& ws) {
    Trap trap = commandTrap(ws, "PushButton21_Click");
    const QString chosen = chooseFolder(ws, trap);
    const bool othersBusy = ws.busy();
    if (trap.when(102, [&] { return !chosen.isEmpty(); })) {
        trap(104, [&] { ws.ui.setPointer(Ui::Hourglass); });
        QString root;
        FolderSet set;
        trap(106, [&] {
            root = chosen + ws.separator();
            set.append(root);
        });
        // A network folder is entered as chosen; its tree is walked like any other.
        if (trap.when(108, [&] { return isNetworkPath(ws, root); }))
            trap(110, [&] { ws.folderList.append(root); });
        else
            trap(114, [&] { ws.folderList.append(CleanPath(root, ws.pathStyle)); });
        trap(116, [&] { GetSubDirectories2016(ws, set, true); });
        trap(118, [&] {
            QStringList below;
            // The chosen folder is already in; it leaves the set only when it could not be listed.
            const qsizetype first = !set.isEmpty() && set.first() == root ? 1 : 0;
            for (qsizetype i = first; i < set.size(); ++i)
                below.append(CleanPath(set.at(i), ws.pathStyle));
            ws.folderList.appendMany(below);
        });
        trap(126, [&] { ws.leaveBusyState(othersBusy); });
    }
    trap(128, [&] { CorrelateListviewsWrapper(ws); });
}

void ClearFolderList(Workspace& ws) {
    Trap trap = commandTrap(ws, "PushButton6_Click");
    trap(100, [&] { ws.folderList.clear(); });
    trap(102, [&] { CorrelateListviewsWrapper(ws); });
}

void RemoveSelectedFolder(Workspace& ws) {
    // While busy nothing is removed and nothing is rebuilt: the running command rebuilds at its end.
    if (ws.busy())
        return;
    if (ws.folderList.count() > 0) {
        const int selected = ws.folderList.selectedPosition();
        if (selected > 0)
            ws.folderList.removeAt(selected);
    }
    CorrelateListviewsWrapper(ws);
}

void DropOnFolderList(Workspace& ws, const QStringList& paths) {
    for (const QString& path : paths) {
        // As on the file list, a path that vanished since the drag began, or cannot be examined, is skipped.
        int attributes = -1;
        try {
            attributes = ws.fs.attributes(path);
        } catch (const std::exception&) {
        }
        if (attributes < 0)
            continue;
        if (attributes & FileSystem::Directory) {
            // A folder already listed (stored from the last session, or dropped before) would only
            // show twice: its files are taken once all the same.
            const QString folder = CleanPath(path + ws.separator(), ws.pathStyle);
            if (!ws.folderList.texts().contains(folder))
                ws.folderList.append(folder);
        } else
            ws.fileList.append(path);
    }
    CorrelateListviewsWrapper(ws);
}

void RestoreFolderList(Workspace& ws) {
    // Only a text edited by hand holds an empty piece; it stands for no folder.
    ws.folderList.appendMany(ReadSetting(ws.settings, Keys::ListView3).split(u';', Qt::SkipEmptyParts));
}

} // namespace quillory
