#include "export/text_export.h"
#include "shell/form1.h"

// The text export command.

void Form1::PushButton7_Click() {
    ExportText(*m_ws);
}
