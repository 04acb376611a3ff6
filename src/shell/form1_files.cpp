#include "shell/form1.h"

// File list commands: adding, removing and filtering entries.

void Form1::PushButton2_Click() {}
void Form1::PushButton3_Click() {}
void Form1::PushButton8_Click() {}
void Form1::PushButton13_Click() {}
void Form1::PushButton14_Click() {}
void Form1::ListView1_DblClick() {}
void Form1::ListView1_KeyDown(int) {}
bool Form1::ListView1_OLEDragOver(const QMimeData*) const { return false; }
void Form1::ListView1_OLEDragDrop(const QStringList&) {}
