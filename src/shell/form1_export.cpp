#include "shell/form1.h"

// The text export command.

void Form1::PushButton7_Click() {}
