#include "shell/form1.h"

// Folder list commands.

void Form1::PushButton15_Click() {}
void Form1::PushButton21_Click() {}
void Form1::PushButton6_Click() {}
void Form1::ListView3_DblClick() {}
void Form1::ListView3_KeyDown(int) {}
bool Form1::ListView3_OLEDragOver(const QMimeData*) const { return false; }
void Form1::ListView3_OLEDragDrop(const QStringList&) {}
