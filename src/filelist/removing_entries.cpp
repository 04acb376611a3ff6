#include "filelist/removing_entries.h"

#include "core/entry_list.h"
#include "core/error_trap.h"
#include "core/removals.h"
#include "core/workspace.h"
#include "folders/combined_list.h"
#include "platform/ui.h"

#include <algorithm>
#include <vector>

#include <QHash>
#include <QSet>

namespace quillory {

namespace {

constexpr int DeleteKey = 46;

void removeItems(Workspace& ws, EntryList& list, const QString& text, bool containing) {
    const int count = list.count();
    const QString needle = text.toLower();
    std::vector<int> positions;
    for (int i = 1; i <= count; ++i) {
        ws.ui.yield();
        if (i > list.count())
            break; // shortened by a command that ran in the yield: nothing left to examine
        if (PathContainsText(list.text(i), needle) == containing)
            positions.push_back(i);
    }
    std::erase_if(positions, [&](int p) { return p > list.count(); });
    list.removePositions(std::move(positions));
}

void filterCommand(Workspace& ws, const QString& procedure, const QString& message, bool containing) {
    Trap trap(ws.errorBox(), ErrorLocation(QStringLiteral("Form1"), procedure));
    const QString answer = trap.value(100, QString(), [&] { return ws.ui.prompt(message, ws.appTitle, QString()); });
    if (trap.when(102, [&] { return answer.isEmpty(); }))
        return;
    // Both passes run as one walk of the combined list, so a rebuild asked for meanwhile waits for
    // the end; when another walk holds the list now, the passes wait for it instead.
    ws.walkCombinedList([&ws, trap, answer, containing]() mutable {
        const bool othersBusy = ws.busy();
        trap(104, [&] { ws.ui.setPointer(Ui::Hourglass); });
        // The folders' files the passes remove stay out of every later rebuild.
        ws.removals.addRule(answer, containing);
        trap(106, [&] { removeItems(ws, ws.fileList, answer, containing); });
        trap(108, [&] { removeItems(ws, ws.combinedList, answer, containing); });
        trap(110, [&] { ws.leaveBusyState(othersBusy); });
        ws.tellCombinedListChanged();
    });
}

} // namespace

void RemoveItemsContaining(Workspace& ws, EntryList& list, const QString& text) {
    removeItems(ws, list, text, true);
}

void RemoveItemsNotContaining(Workspace& ws, EntryList& list, const QString& text) {
    removeItems(ws, list, text, false);
}

void RemoveFilenamesContaining(Workspace& ws) {
    filterCommand(ws, QStringLiteral("PushButton13_Click"), QStringLiteral("Remove entries containing: "), true);
}

void RemoveFilenamesNotContaining(Workspace& ws) {
    filterCommand(ws, QStringLiteral("PushButton14_Click"), QStringLiteral("Remove entries not containing: "), false);
}

void RemoveSelectedFile(Workspace& ws) {
    if (!ws.busy() && ws.fileList.count() >= 1) {
        const int selected = ws.fileList.selectedPosition();
        if (selected > 0)
            ws.fileList.removeAt(selected);
    }
    CorrelateListviewsWrapper(ws);
}

void RemoveSelectedFileOnKey(Workspace& ws, int keyCode) {
    if (keyCode == DeleteKey)
        RemoveSelectedFile(ws);
}

void LeaveOutListedFiles(Workspace& ws, const QStringList& paths) {
    if (paths.isEmpty())
        return;
    // Decided on the combined list as a listing left it: one still walking it waits for the end.
    ws.walkCombinedList([&ws, paths] {
        const QSet<QString> wanted(paths.begin(), paths.end());
        QHash<QString, int> inFileList;
        for (const QString& entry : ws.fileList.texts())
            if (wanted.contains(entry))
                ++inFileList[entry];
        QHash<QString, int> inCombined;
        for (const QString& entry : ws.combinedList.texts())
            if (wanted.contains(entry))
                ++inCombined[entry];
        // A path listed more often than the file list holds it is also a folder's file.
        for (const QString& path : wanted)
            if (!inFileList.contains(path) || inCombined.value(path) > inFileList.value(path))
                ws.removals.leaveOut(path);
        if (!inFileList.isEmpty() && !ws.busy()) {
            std::vector<int> positions;
            for (int i = 1; i <= ws.fileList.count(); ++i)
                if (inFileList.contains(ws.fileList.text(i)))
                    positions.push_back(i);
            ws.fileList.removePositions(std::move(positions));
        }
    });
    CorrelateListviewsWrapper(ws);
}

void LeaveOutListedFile(Workspace& ws, const QString& path) {
    LeaveOutListedFiles(ws, QStringList{path});
}

void ClearRemovals(Workspace& ws) {
    if (!ws.removals.inForce())
        return;
    ws.removals.clear();
    CorrelateListviewsWrapper(ws);
}

void ClearFileList(Workspace& ws) {
    Trap trap(ws.errorBox(), ErrorLocation(QStringLiteral("Form1"), QStringLiteral("PushButton8_Click")));
    if (trap.when(100, [&] { return !ws.busy(); }))
        trap(102, [&] { ws.fileList.clear(); });
    trap(104, [&] { CorrelateListviewsWrapper(ws); });
}

} // namespace quillory
