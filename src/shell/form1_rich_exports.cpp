#include "shell/form1.h"

// The RTF, Word and Excel export commands.

void Form1::PushButton5_Click() {}
void Form1::PushButton10_Click() {}
void Form1::PushButton1_Click() {}
