/*
 * Routes the file list's buttons, double-click, key presses and drops to the file-list commands,
 * each working on the shared workspace; a drag over the list is accepted only when offersFiles
 * finds files in its data.
 */
#include "filelist/adding_files.h"
#include "filelist/removing_entries.h"
#include "shell/form1.h"

// File list commands: adding, removing and filtering entries.

void Form1::PushButton2_Click() {
    AddFiles(*m_ws);
}
void Form1::PushButton3_Click() {
    AddAllFilesInFolder(*m_ws);
}
void Form1::PushButton8_Click() {
    ClearFileList(*m_ws);
}
void Form1::PushButton13_Click() {
    RemoveFilenamesContaining(*m_ws);
}
void Form1::PushButton14_Click() {
    RemoveFilenamesNotContaining(*m_ws);
}
void Form1::ListView1_DblClick() {
    RemoveSelectedFile(*m_ws);
}
void Form1::ListView1_KeyDown(int keyCode) {
    // Unlike the folder list, no key is filtered here; every key code is passed on.
    RemoveSelectedFileOnKey(*m_ws, keyCode);
}

bool Form1::ListView1_OLEDragOver(const QMimeData* data) const {
    return offersFiles(data);
}

void Form1::ListView1_OLEDragDrop(const QStringList& paths) {
    DropOntoFileList(*m_ws, paths);
}
