/*
 * Runs help, the filter hint and the sample loading each through a Trap bound to the workspace's
 * "Application Error" box and to Form1 and the handler's name.
 */
#include "folders/combined_list.h"
#include "shell/error_trap.h"
#include "shell/form1.h"
#include "shell/help.h"
#include "shell/samples.h"

// Help, the filter hint and the sample files.

void Form1::PushButton4_Click() {
    Trap trap(m_ws->errorBox(), ErrorLocation(QStringLiteral("Form1"), QStringLiteral("PushButton4_Click")));
    trap(100, [&] { ShowHelp(*m_ws); });
}

void Form1::PushButton12_Click() {
    Trap trap(m_ws->errorBox(), ErrorLocation(QStringLiteral("Form1"), QStringLiteral("PushButton12_Click")));
    trap(100, [&] { ShowFilterHint(*m_ws); });
}

void Form1::PushButton9_Click() {
    Trap trap(m_ws->errorBox(), ErrorLocation(QStringLiteral("Form1"), QStringLiteral("PushButton9_Click")));
    trap(100, [&] { LoadSampleFiles(*m_ws, m_ws->fileList); });
    // With the samples loaded into the file list, the combined list is correlated again; this step
    // carries its own number, 102, apart from the loading's 100.
    trap(102, [&] { CorrelateListviewsWrapper(*m_ws); });
}
