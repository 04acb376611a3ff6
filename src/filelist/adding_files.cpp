#include "filelist/adding_files.h"

#include "core/entry_list.h"
#include "core/error_trap.h"
#include "core/workspace.h"
#include "folders/combined_list.h"
#include "folders/folder_walker.h"
#include "platform/file_system.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

#include <exception>

namespace quillory {

namespace {

const QString AddFilesTitle = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
const QString AddFilesFilter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
const QString ExtensionPrompt = QStringLiteral("Enter file extension to load:\r\r(* for all files, txt for all "
                                               "txt files, doc for all doc files, etc.)");
const QString FolderPrompt = QStringLiteral("Please select folder:");

// Hidden plus archive and nothing else: the files a folder walk leaves out.
constexpr int HiddenArchive = FileSystem::Hidden | FileSystem::Archive;

// The drop has no error box: whatever cannot be examined is left out silently, and a test that
// cannot be made counts as failed, so nothing unexamined enters the list.
class SkipOnFailure {
public:
    template <class Statement> void operator()(int, Statement&& statement) { attempt(statement); }
    template <class Condition> bool when(int, Condition&& condition) {
        bool met = false;
        attempt([&] { met = static_cast<bool>(condition()); });
        return met;
    }

private:
    template <class Statement> static void attempt(Statement&& statement) {
        try {
            statement();
        } catch (const std::exception&) {
        }
    }
};

// Appends the files of `folder`'s whole tree that match `pattern`, the walker's order, each
// folder's files in listing order. The numbers are those of "Add All File(s) In Folder".
template <class Guard>
void appendFolderTree(Workspace& ws, Guard& guard, const QString& folder, const QString& pattern) {
    const QChar sep = ws.separator();
    FolderSet set;
    guard(122, [&] { set.append(folder + sep); });
    guard(124, [&] { GetSubDirectories2016(ws, set, true); });
    for (QString dir : std::as_const(set)) {
        guard(126, [&] { dir.chop(1); });
        QStringList names;
        guard(128, [&] { names = GetFilesInFolder(ws, dir, pattern); });
        for (const QString& name : std::as_const(names)) {
            if (!guard.when(130, [&] { return !name.startsWith(u'~'); }))
                continue;
            const QString path = dir + sep + name;
            if (!guard.when(132, [&] { return IsExistingFile(ws, path); }))
                continue;
            if (!guard.when(134, [&] { return ws.fs.attributes(path) != HiddenArchive; }))
                continue;
            guard(136, [&] { ws.fileList.append(CleanPath(path, ws.pathStyle)); });
        }
    }
}

// The drop's body; dropped folders are walked without the busy state.
void dropPaths(Workspace& ws, const QStringList& paths) {
    SkipOnFailure guard;
    for (const QString& path : paths) {
        int attributes = -1;
        guard(0, [&] { attributes = ws.fs.attributes(path); });
        if (attributes < 0)
            continue; // vanished since the drag began, or cannot be examined
        if (attributes & FileSystem::Directory)
            appendFolderTree(ws, guard, path, QStringLiteral("*.*"));
        else
            ws.fileList.append(path);
    }
    CorrelateListviewsWrapper(ws);
}

} // namespace

void AddFiles(Workspace& ws) {
    Trap trap(ws.errorBox(), ErrorLocation(QStringLiteral("Form1"), QStringLiteral("PushButton2_Click")));
    const QString fileName = trap.value(100, QString(), [&] { return ws.ui.openFiles(AddFilesTitle, AddFilesFilter); });
    if (trap.when(102, [&] { return fileName.isEmpty(); }))
        return;
    const QStringList parts = trap.value(104, QStringList(), [&] { return fileName.split(QChar(0)); });
    if (trap.when(106, [&] { return parts.size() == 1; })) {
        trap(108, [&] { ws.fileList.append(parts.at(0)); });
    } else {
        // The folder first, then one name per chosen file; a root folder's doubled separator goes.
        for (qsizetype i = 1; i < parts.size(); ++i)
            trap(110, [&] { ws.fileList.append(CleanPath(parts.at(0) + ws.separator() + parts.at(i), ws.pathStyle)); });
    }
    trap(112, [&] { CorrelateListviewsWrapper(ws); });
}

void AddAllFilesInFolder(Workspace& ws) {
    Trap trap(ws.errorBox(), ErrorLocation(QStringLiteral("Form1"), QStringLiteral("PushButton3_Click")));
    const QString extension = trap.value(100, QString(), [&] { return ReadSetting(ws.settings, Keys::Extension); });
    const QString answer =
        trap.value(102, QString(), [&] { return ws.ui.prompt(ExtensionPrompt, ws.appTitle, extension); });
    if (trap.when(104, [&] { return !answer.isEmpty(); }))
        trap(106, [&] { ws.settings.write(Keys::Extension, answer); });
    if (trap.when(108, [&] { return answer.isEmpty(); }))
        return;
    const QString lastFolder = trap.value(110, QString(), [&] { return ReadSetting(ws.settings, Keys::LastFolder); });
    const QString chosen = trap.value(112, QString(), [&] { return BrowseFolder(ws, FolderPrompt, lastFolder); });
    if (trap.when(114, [&] { return chosen.isEmpty(); })) {
        trap(116, [&] { CorrelateListviewsWrapper(ws); });
        return;
    }
    trap(118, [&] { ws.settings.write(Keys::LastFolder, chosen); });
    // The tree is added as one walk of the combined list: a rebuild asked for by a command run in
    // one of the walk's yields waits for the end, so it neither copies a half-added list nor ends
    // this command's busy state early. The rebuild below then runs once, for both.
    // QString, not a string builder: the walk may run after this frame is gone.
    ws.walkCombinedList([&ws, trap, chosen, pattern = QString(QStringLiteral("*.") + answer)]() mutable {
        const bool othersBusy = ws.busy();
        trap(120, [&] { ws.ui.setPointer(Ui::Hourglass); });
        appendFolderTree(ws, trap, chosen, pattern);
        trap(138, [&] { ws.leaveBusyState(othersBusy); });
        trap(140, [&] { CorrelateListviewsWrapper(ws); });
    });
}

void DropOntoFileList(Workspace& ws, const QStringList& paths) {
    // One walk, as for "Add All File(s) In Folder": no rebuild inside the walk of a dropped tree.
    ws.walkCombinedList([&ws, paths] { dropPaths(ws, paths); });
}

} // namespace quillory
