#include "export/excel_export.h"
#include "export/rtf_export.h"
#include "export/word_export.h"
#include "shell/form1.h"

// The RTF, Word and Excel export commands.

void Form1::PushButton5_Click() {
    ExportRtf(*m_ws);
}
void Form1::PushButton10_Click() {
    ExportWord(*m_ws);
}
void Form1::PushButton1_Click() {
    ExportExcel(*m_ws);
}
