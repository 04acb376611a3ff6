#include "shell/form1.h"

// Help, the filter hint and the sample files.

void Form1::PushButton4_Click() {}
void Form1::PushButton12_Click() {}
void Form1::PushButton9_Click() {}
