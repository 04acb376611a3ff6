/*
 * Holds the window's handlers for the buttons, lists, options and filter box, each passing the
 * workspace to a command function. The option and filter handlers write their setting through
 * storeSetting. While start-up runs, storeSetting keeps a failure for rethrowLoadFailure instead
 * of showing it. The filter box changes the workspace's filter at once but restarts the
 * m_filterPause timer rather than rebuilding the combined list. Text1_Enter rebuilds the list at
 * once, and settleFilter does so only while an edit still waits.
 */
#include "core/error_trap.h"
#include "export/excel_export.h"
#include "export/rtf_export.h"
#include "export/text_export.h"
#include "export/word_export.h"
#include "filelist/adding_files.h"
#include "filelist/removing_entries.h"
#include "filelist/samples.h"
#include "folders/combined_list.h"
#include "folders/folder_list.h"
#include "platform/settings_store.h"
#include "window/form1.h"
#include "window/help.h"

#include <QLineEdit>
#include <QTimer>

namespace quillory {

// The handlers of the buttons, lists, options and filter: each hands the workspace to its command.

// ---- File list ----------------------------------------------------------------------------------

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
    // The file list leaves the choice of key to RemoveSelectedFileOnKey, while the folder list
    // checks for Delete itself below.
    RemoveSelectedFileOnKey(*m_ws, keyCode);
}

bool Form1::ListView1_OLEDragOver(const QMimeData* offered) const {
    // Both lists accept the same drags: local files only.
    return offersFiles(offered);
}

void Form1::ListView1_OLEDragDrop(const QStringList& paths) {
    DropOntoFileList(*m_ws, paths);
}

// ---- Folder list --------------------------------------------------------------------------------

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
    // 46 is the code eventFilter passes for the Delete key; the 0 it passes for every other key
    // does nothing.
    constexpr int DeleteKey = 46;
    if (keyCode == DeleteKey)
        RemoveSelectedFolder(*m_ws);
}

bool Form1::ListView3_OLEDragOver(const QMimeData* offered) const {
    return offersFiles(offered);
}

void Form1::ListView3_OLEDragDrop(const QStringList& paths) {
    DropOnFolderList(*m_ws, paths);
}

// ---- Help, hint and samples ---------------------------------------------------------------------

void Form1::PushButton4_Click() {
    // A failure in the help is shown under Form1's PushButton4_Click location instead of leaving
    // the handler.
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
    // The combined list is rebuilt after the samples load, so that it takes in the new files.
    trap(102, [&] { CorrelateListviewsWrapper(*m_ws); });
}

// ---- Exports ------------------------------------------------------------------------------------

void Form1::PushButton7_Click() {
    ExportText(*m_ws);
}
void Form1::PushButton5_Click() {
    ExportRtf(*m_ws);
}
void Form1::PushButton10_Click() {
    ExportWord(*m_ws);
}
void Form1::PushButton1_Click() {
    ExportExcel(*m_ws);
}

// ---- Options and filter -------------------------------------------------------------------------

// These handlers have no trap of their own. A failure is shown under the handler's location and
// the program goes on; during start-up it belongs to the start-up statement that set the control,
// so it is kept and thrown again there (never through Qt's signal delivery).
void Form1::storeSetting(const QString& procedure, const QString& key, const QString& value) {
    if (m_loading) {
        // During start-up each failure replaces any kept earlier, so only the last one is thrown
        // again.
        try {
            m_ws->settings.write(key, value);
        } catch (...) {
            m_loadFailure = std::current_exception();
        }
        return;
    }
    Trap trap(m_ws->errorBox(), ErrorLocation(QStringLiteral("Form1"), procedure));
    trap.more([&] { m_ws->settings.write(key, value); });
}

void Form1::rethrowLoadFailure() {
    // std::exchange clears the kept failure before it is thrown, so it is thrown only once; with
    // none kept nothing happens.
    if (std::exception_ptr failure = std::exchange(m_loadFailure, nullptr))
        std::rethrow_exception(failure);
}

void Form1::Option1_Click() {
    // Options 1 and 2 write the same key, Keys::Option, and Options 3 and 4 share Keys::Option1,
    // so each group stores one choice; syncOptions runs after every store.
    storeSetting(QStringLiteral("Option1_Click"), Keys::Option, QStringLiteral("1"));
    syncOptions();
}

void Form1::Option2_Click() {
    storeSetting(QStringLiteral("Option2_Click"), Keys::Option, QStringLiteral("2"));
    syncOptions();
}

void Form1::Option3_Click() {
    storeSetting(QStringLiteral("Option3_Click"), Keys::Option1, QStringLiteral("3"));
    syncOptions();
}

void Form1::Option4_Click() {
    storeSetting(QStringLiteral("Option4_Click"), Keys::Option1, QStringLiteral("4"));
    syncOptions();
}

void Form1::Text1_Change() {
    // The workspace's filter text and extensions change at once, so a command that reads them sees
    // what was typed even before the list is rebuilt.
    const ExtensionFilter filter = TypedExtensionFilter(Text1->text());
    m_ws->filterText = filter.text;
    m_ws->selection.extensions = filter.extensions;
    // The setting keeps the box's raw text, not the parsed filter.
    storeSetting(QStringLiteral("Text1_Change"), Keys::Text1, Text1->text());
    // The list follows the box once the typing pauses; start-up lists the folders itself.
    if (!m_loading)
        m_filterPause->start();
}

void Form1::Text1_Enter() {
    // The pause is stopped first so that the waiting edit does not rebuild the list a second time.
    m_filterPause->stop();
    CorrelateListviewsWrapper(*m_ws);
}

void Form1::settleFilter() {
    // With no edit waiting, the list already follows the box and nothing is done.
    if (m_filterPause->isActive())
        Text1_Enter();
}

} // namespace quillory
