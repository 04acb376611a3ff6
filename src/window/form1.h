#pragma once

#include "core/entry_list.h"
#include "core/workspace.h"
#include "platform/listing_pages.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QCursor>
#include <QDialog>
#include <QPointer>
#include <QWidget>

class QAction;
class QGroupBox;
class QMenuBar;
class QPrinter;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;
class QTreeView;

namespace quillory {

class QtUi;
class PrintPreviewDialog;

/// The main window: every control of the program, the start-up and closing, and the event
/// handlers. Handlers hand the window's lists, options and platform objects to the commands.
class Form1 : public QWidget {
    Q_OBJECT
public:
    /// The real and injectable services. When `ui` is null the window makes its own Qt dialogs.
    struct Services {
        SettingsStore& settings;
        FileSystem& fs;
        Shell& shell;
        Office& office;
        RichText& richText;
        Ui* ui = nullptr;
        /// The folder of the executable, without a trailing separator.
        QString programFolder;
        /// Draws a number in [0, 1) for the occasional web-site visit.
        std::function<double()> random;
        /// Ends the process at once (std::_Exit when left empty).
        std::function<void(int)> exitProcess;
        /// Shows the print dialog for `printer`, with the listing's page options on a tab of their
        /// own; false on cancel. Qt's print dialog when left empty.
        std::function<bool(QPrinter& printer, ListingOptions& options)> printDialog;
        /// Shows the "PDF Options" dialog before the save dialog of "Export To PDF File..."; false
        /// on cancel. The window's own dialog when left empty.
        std::function<bool(ListingOptions& options)> listingOptionsDialog{};
        /// Makes the pages of an exported PDF file; the PDF writer when left empty.
        std::function<std::unique_ptr<ListingPages>(const QString& target)> pdfPages{};
        /// Shows the print preview; its exec() when left empty.
        std::function<void(PrintPreviewDialog& dialog)> showPreview{};
        /// Shows the "Exclude" and "Maximum File Size" dialogs; their exec() when left empty.
        std::function<void(QDialog& dialog)> showOptionsDialog{};
    };

    /// One control of the window as it is built: kind, name, caption, parent and place.
    struct ControlSpec;

    explicit Form1(Services services, QWidget* parent = nullptr);
    ~Form1() override;

    Workspace& workspace() { return *m_ws; }
    Ui& ui() { return *m_ui; }
    /// The cursor shown for a pointer value (the hand image for 99 when it was loaded).
    QCursor cursorFor(int pointer) const;
    bool customPointerLoaded() const { return m_customPointerLoaded; }
    void applyPointer(int pointer);

    // Start-up and closing.
    void Form_Load();
    void Form_QueryUnload();
    void Form_Unload();
    /// At a close request while an export runs: asks the export to stop and closes the window
    /// once it has saved. True when the close must wait for that.
    bool DeferCloseUntilExportEnds();

    // Pointer hover.
    void Form_MouseMove();
    void ButtonMouseMove();
    void ListOrFrameMouseMove();

    // Option groups and the filter.
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Text1_Change();
    /// Enter in the filter box: the folders are listed for its text at once.
    void Text1_Enter();
    /// When an edit of the filter box still waits for the typing to pause, lists the folders for
    /// the box's text now, so that what a command reads is what the box names. Runs before every
    /// walk of the combined list.
    void settleFilter();
    /// How long the typing in the filter box pauses before the folders are listed again.
    static constexpr int FilterPauseMs = 300;

    // File list: adding, removing, filtering.
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton8_Click();
    void PushButton13_Click();
    void PushButton14_Click();
    void ListView1_DblClick();
    void ListView1_KeyDown(int keyCode);
    /// Whether a drag offering this data may drop on the file list.
    bool ListView1_OLEDragOver(const class QMimeData* offered) const;
    void ListView1_OLEDragDrop(const QStringList& paths);

    // Folder list.
    void PushButton15_Click();
    void PushButton21_Click();
    void PushButton6_Click();
    void ListView3_DblClick();
    void ListView3_KeyDown(int keyCode);
    bool ListView3_OLEDragOver(const class QMimeData* offered) const;
    void ListView3_OLEDragDrop(const QStringList& paths);

    // Help, hint and samples.
    void PushButton4_Click();
    void PushButton12_Click();
    void PushButton9_Click();

    // Exports.
    void PushButton7_Click();
    void PushButton5_Click();
    void PushButton10_Click();
    void PushButton1_Click();

    // The menu bar.
    /// Fills `bar` with the File, Edit, Options and Help menus; their actions are named after their
    /// handlers ("mnuPrint", ...), and the four exports run the buttons' handlers.
    void buildMenuBar(QMenuBar* bar);
    void mnuPrintPreview_Click();
    void mnuPrint_Click();
    void mnuExportPdf_Click();
    void mnuExportMarkdown_Click();
    void mnuStopExport_Click();
    void mnuQuit_Click();
    void mnuCopyListing_Click();
    void mnuExclude_Click();
    void mnuGitIgnore_Click();
    void mnuSkipBinary_Click();
    void mnuExportHtml_Click();
    void mnuTree_Click();
    void mnuMaxFileSize_Click();
    void mnuListedFiles_Click();
    void mnuClearRemovals_Click();
    void mnuHelp_Click();
    void mnuAbout_Click();

    // Controls, named as the program names them.
    QTreeView* ListView1 = nullptr;
    QTreeView* ListView2 = nullptr;
    QTreeView* ListView3 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton5 = nullptr;
    QPushButton* PushButton6 = nullptr;
    QPushButton* PushButton7 = nullptr;
    QPushButton* PushButton8 = nullptr;
    QPushButton* PushButton9 = nullptr;
    QPushButton* PushButton10 = nullptr;
    QPushButton* PushButton12 = nullptr;
    QPushButton* PushButton13 = nullptr;
    QPushButton* PushButton14 = nullptr;
    QPushButton* PushButton15 = nullptr;
    QPushButton* PushButton21 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTextEdit* RTF1 = nullptr;

    EntryList fileEntries;     // model of ListView1
    EntryList folderEntries;   // model of ListView3
    EntryList combinedEntries; // model of ListView2

    /// Twips to pixels at 15 twips a pixel.
    static int px(int twips) { return twips / 15; }

signals:
    /// A passing word for the status line: what a command did that nothing else shows.
    void statusMessage(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void layOutControls();
    void setUpTabOrder();
    void setUpWindow();
    void createControl(const ControlSpec& spec);
    void bindControls();
    void setUpLists();
    void createProgressBar();
    void createRichTextControl();
    void connectHandlers();
    void ApplySkin();
    void SetApplicationTitle();
    void LoadHandPointer();
    void OpenWebSiteAtRandom();
    void SetUpColumns();
    void RestoreOptions();
    void syncOptions();
    void storeSetting(const QString& procedure, const QString& key, const QString& value);
    void rethrowLoadFailure();
    bool handleDrag(QObject* watched, QEvent* event);
    void exportingChanged();
    bool showPrintDialog(QPrinter& printer, ListingOptions& options);
    /// The Options menu's items as the walk options stand.
    void showWalkOptions();
    void walkOptionsChanged(const char* procedure, const QString& key, const QString& value);
    /// True when the dragged data is a list of local files, the only thing the lists take.
    static bool offersFiles(const QMimeData* data);

    Services m_services;
    std::unique_ptr<QtUi> m_ownUi;
    Ui* m_ui = nullptr;
    std::unique_ptr<Workspace> m_ws;
    QCursor m_handCursor;
    bool m_customPointerLoaded = false;
    bool m_loading = false;
    QAction* m_stopExportAction = nullptr; // in the menu bar, when the window has one
    QAction* m_gitIgnoreAction = nullptr;
    QAction* m_skipBinaryAction = nullptr;
    QAction* m_maxFileSizeAction = nullptr;
    QAction* m_treeAction = nullptr;
    QAction* m_clearRemovalsAction = nullptr; // enabled while removals are in force
    bool m_closeAfterExport = false;
    QTimer* m_filterPause = nullptr;
    QPointer<QDialog> m_guide;                     // the help guide, once opened
    QPointer<class ListedFilesView> m_listedFiles; // "Listed Files", once opened
    /// Each control with its place at the designed size.
    std::vector<std::pair<QWidget*, QRect>> m_placed;
    std::exception_ptr m_loadFailure; // a handler's failure while start-up sets its control

    // The folder list restored at start-up.
    void RebuildOnceShown();
    bool m_rebuildAfterLoad = false;
};

/// The application title formed from the full name: cut before the last blank, repeated while
/// longer than 40 characters; a name without a blank stays whole.
QString ApplicationTitleFor(const QString& fullName);

} // namespace quillory
