/*
 * Wires a workspace to its platform objects and lists, reads the busy state from the pointer
 * shape, and builds the two error boxes.
 */
#include "core/workspace.h"

#include "platform/file_system.h"
#include "platform/ui.h"

namespace quillory {

Workspace::Workspace(Platform p, EntryList& files, EntryList& folders, EntryList& combined)
    : ui(p.ui), settings(p.settings), fs(p.fs), shell(p.shell), office(p.office), richText(p.richText), fileList(files),
      folderList(folders), combinedList(combined), supportAddress(Defaults::SupportAddress) {}

bool Workspace::busy() const {
    // Busy means the hourglass pointer is showing; nothing else is tracked.
    return ui.pointer() == Ui::Hourglass;
}

void Workspace::leaveBusyState(bool othersBusy) {
    ui.setPointer(othersBusy ? Ui::Hourglass : Ui::Arrow);
}

ErrorBox Workspace::errorBox() const {
    return ErrorBox{ui, QStringLiteral("Application Error"), supportAddress, failureReceiver};
}

ErrorBox Workspace::walkerErrorBox() const {
    // Unlike errorBox(), this box takes no failureReceiver, so the walker's failures are never
    // handed on.
    return ErrorBox{ui, appTitle, supportAddress};
}

bool IsFolder(Workspace& ws, const QString& path) {
    // Any exception from reading attributes counts as "not a folder".
    try {
        return (ws.fs.attributes(path) & FileSystem::Directory) != 0;
    } catch (...) {
        return false;
    }
}

} // namespace quillory
