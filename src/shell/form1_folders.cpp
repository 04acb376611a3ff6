/*
 * Routes the folder list's buttons, double-click, Delete key and drops to the folder-list commands
 * on the shared workspace.
 */
#include "folders/folder_list.h"
#include "shell/form1.h"

// Folder list commands.

void Form1::PushButton15_Click() {
    AddChosenFolder(*m_ws);
}
void Form1::PushButton21_Click() {
    AddChosenFolderWithSubfolders(*m_ws);
}
void Form1::PushButton6_Click() {
    ClearFolderList(*m_ws);
}
void Form1::ListView3_DblClick() {
    RemoveSelectedFolder(*m_ws);
}

void Form1::ListView3_KeyDown(int keyCode) {
    // Only the key code named DeleteKey removes the selected folder; any other key does nothing.
    constexpr int DeleteKey = 46;
    if (keyCode == DeleteKey)
        RemoveSelectedFolder(*m_ws);
}

bool Form1::ListView3_OLEDragOver(const QMimeData* data) const {
    return offersFiles(data);
}

void Form1::ListView3_OLEDragDrop(const QStringList& paths) {
    DropOnFolderList(*m_ws, paths);
}
