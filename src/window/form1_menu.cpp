#include "core/entry_list.h"
#include "core/error_trap.h"
#include "export/html_export.h"
#include "export/markdown_export.h"
#include "export/pdf_export.h"
#include "filelist/removing_entries.h"
#include "folders/combined_list.h"
#include "listing/pdf_listing_writer.h"
#include "platform/output_file.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "window/form1.h"
#include "window/help.h"
#include "window/listed_files_view.h"
#include "window/listing_options_widget.h"
#include "window/listing_settings.h"
#include "window/print_preview.h"
#include "window/selection_options.h"
#include "window/status_line.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace quillory {

// The menu bar: print, PDF and Markdown beside the four exports of the buttons, the listing on the
// clipboard, what the folder walks leave out, help and about.

namespace {

// The listing this program put on the clipboard last, while the clipboard still holds it.
QPointer<QMimeData> CopiedListing;

// Where the Help item and the About box send a person who wants more: the manual page, and the
// README's sections for users where the package installs it.
const QString ReadMore = QStringLiteral(
    "Read more in the manual page (man quillory) and in /usr/share/doc/quillory/README.md, under "
    "\"On Linux\", \"Print, PDF and Markdown\", \"Nothing lost\", \"Batch mode\" and \"On the desktop\".");

// The PDF file printing to a file offers: the one chosen last while its folder exists, else
// "listing.pdf" in the documents folder, or in the home folder when there is none.
QString DefaultPdfFile(SettingsStore& settings) {
    QString last = ReadSetting(settings, Keys::LastPdfFile);
    if (!last.isEmpty() && QFileInfo(QFileInfo(last).absolutePath()).isDir())
        return last;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("listing.pdf"));
}

// The PDF writer, or the one the window was handed in its place.
PagesMaker PdfMaker(PagesMaker given) {
    if (given)
        return given;
    return [](const QString& target) { return std::make_unique<PdfListingWriter>(target); };
}

Trap menuTrap(Workspace& ws, const char* procedure) {
    return Trap(ws.errorBox(), ErrorLocation(QStringLiteral("Form1"), QString::fromLatin1(procedure)));
}

} // namespace

void Form1::buildMenuBar(QMenuBar* bar) {
    auto add = [this](QMenu* menu, const char* name, const QString& text, const QKeySequence& keys,
                      void (Form1::*handler)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::ApplicationShortcut);
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    add(file, "mnuPrintPreview", QStringLiteral("Print Pre&view..."), {}, &Form1::mnuPrintPreview_Click);
    add(file, "mnuPrint", QStringLiteral("&Print..."), QKeySequence::Print, &Form1::mnuPrint_Click);
    add(file, "mnuExportPdf", QStringLiteral("Export To P&DF File..."), {}, &Form1::mnuExportPdf_Click);
    add(file, "mnuExportMarkdown", QStringLiteral("Export To &Markdown File..."), {}, &Form1::mnuExportMarkdown_Click);
    add(file, "mnuExportHtml", QStringLiteral("Export To &HTML File..."), {}, &Form1::mnuExportHtml_Click);
    file->addSeparator();
    add(file, "mnuExportText", QStringLiteral("Export To &Text File"), {}, &Form1::PushButton7_Click);
    add(file, "mnuExportRtf", QStringLiteral("Export To &RTF File"), {}, &Form1::PushButton5_Click);
    add(file, "mnuExportWord", QStringLiteral("Export To MS &Word File"), {}, &Form1::PushButton10_Click);
    add(file, "mnuExportExcel", QStringLiteral("Export To E&xcel File"), {}, &Form1::PushButton1_Click);
    m_stopExportAction = add(file, "mnuStopExport", QStringLiteral("&Stop Export"), QKeySequence(Qt::Key_Escape),
                             &Form1::mnuStopExport_Click);
    // Esc in a box or dialog is that box's own.
    m_stopExportAction->setShortcutContext(Qt::WindowShortcut);
    m_stopExportAction->setEnabled(m_ws->exporting);
    file->addSeparator();
    add(file, "mnuQuit", QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), &Form1::mnuQuit_Click);
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    add(edit, "mnuCopyListing", QStringLiteral("&Copy Listing"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
        &Form1::mnuCopyListing_Click);
    m_clearRemovalsAction =
        add(edit, "mnuClearRemovals", QStringLiteral("Clear &Removals"), {}, &Form1::mnuClearRemovals_Click);
    m_clearRemovalsAction->setEnabled(m_ws->removals.inForce());
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    add(view, "mnuListedFiles", QStringLiteral("&Listed Files"), QKeySequence(Qt::CTRL | Qt::Key_L),
        &Form1::mnuListedFiles_Click);
    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    m_gitIgnoreAction =
        add(options, "mnuGitIgnore", QStringLiteral("Skip Files &Git Ignores"), {}, &Form1::mnuGitIgnore_Click);
    m_gitIgnoreAction->setCheckable(true);
    add(options, "mnuExclude", QStringLiteral("&Exclude..."), {}, &Form1::mnuExclude_Click);
    m_skipBinaryAction =
        add(options, "mnuSkipBinary", QStringLiteral("Skip &Binary Files"), {}, &Form1::mnuSkipBinary_Click);
    m_skipBinaryAction->setCheckable(true);
    m_maxFileSizeAction = add(options, "mnuMaxFileSize", QString(), {}, &Form1::mnuMaxFileSize_Click);
    options->addSeparator();
    m_treeAction = add(options, "mnuTree", QStringLiteral("Begin Listings With a &Tree"), {}, &Form1::mnuTree_Click);
    m_treeAction->setCheckable(true);
    showWalkOptions();
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelpMenu"));
    add(help, "mnuHelp", QStringLiteral("&Help"), QKeySequence(Qt::Key_F1), &Form1::mnuHelp_Click);
    add(help, "mnuAbout", QStringLiteral("&About Quillory"), {}, &Form1::mnuAbout_Click);
}

void Form1::mnuPrint_Click() {
    // The printer outlives the pages laid out on it: both live as long as the command's format.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    Workspace& ws = *m_ws;
    PrintListing(
        ws, StoredListingOptions(ws.settings),
        [this, printer, &ws](ListingOptions& options) -> QString {
            if (!showPrintDialog(*printer, options))
                return {};
            StoreListingOptions(ws.settings, options);
            if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
                ws.settings.write(Keys::LastPdfFile, printer->outputFileName());
            return printer->outputFileName().isEmpty() ? printer->printerName() : printer->outputFileName();
        },
        [printer](const QString& target) {
            // Printing to a file makes a PDF like any other export: beside the old file, and put
            // in its place only when complete.
            if (printer->outputFormat() == QPrinter::PdfFormat && target == printer->outputFileName())
                return std::make_unique<PdfListingWriter>(target, *printer);
            return std::make_unique<PdfListingWriter>(printer.get());
        });
}

bool Form1::showPrintDialog(QPrinter& printer, ListingOptions& options) {
    // The file offered for printing to a file; where no printer exists the pages go there. Naming
    // a PDF file turns the printer into a PDF writer, so a printer that exists is chosen again.
    const QPrinter::OutputFormat format = printer.outputFormat();
    printer.setOutputFileName(DefaultPdfFile(m_ws->settings));
    if (QPrinterInfo::availablePrinters().isEmpty())
        printer.setOutputFormat(QPrinter::PdfFormat);
    else
        printer.setOutputFormat(format);
    if (m_services.printDialog)
        return m_services.printDialog(printer, options);
    auto* tab = new ListingOptionsWidget(ListingOptionsWidget::Target::Printer);
    tab->setWindowTitle(QStringLiteral("Listing"));
    tab->load(options);
    QPrintDialog dialog(&printer, this);
    dialog.setOptionTabs({tab});
    if (dialog.exec() != QDialog::Accepted)
        return false;
    tab->store(options);
    return true;
}

void Form1::mnuExportPdf_Click() {
    // The options come first, from those chosen last; a cancel ends the command before the file is
    // asked for. They stand where the export's own checks stand, and fail as those do.
    Workspace& ws = *m_ws;
    Trap trap = menuTrap(ws, "mnuExportPdf_Click");
    ListingOptions options = StoredListingOptions(ws.settings);
    if (!trap.when(ExportLine::Checks, [&] {
            return m_services.listingOptionsDialog ? m_services.listingOptionsDialog(options)
                                                   : EditPdfOptions(this, options);
        }))
        return;
    trap(ExportLine::Checks, [&] { StoreListingOptions(ws.settings, options); });
    ExportPdf(ws, PdfMaker(m_services.pdfPages), options);
}

void Form1::mnuPrintPreview_Click() {
    // The pages as they will print: the listing written as a PDF file with the options stored,
    // into a folder of its own that goes with the preview.
    Workspace& ws = *m_ws;
    Trap trap = menuTrap(ws, "mnuPrintPreview_Click");
    auto folder = std::make_shared<QTemporaryDir>();
    bool made = false;
    trap(ExportLine::SaveDialog, [&] {
        if (!folder->isValid())
            throw AccessFailure(folder->path(), folder->errorString());
        made = true;
    });
    if (!made)
        return;
    const QString file = folder->filePath(QStringLiteral("listing.pdf"));
    PreviewListing(ws, PdfMaker(m_services.pdfPages), StoredListingOptions(ws.settings), file, [this, folder, file] {
        // Shown once the export has ended, so that "Print..." from the preview finds none running.
        QTimer::singleShot(0, this, [this, folder, file] {
            PrintPreviewDialog dialog(folder, file, this);
            if (m_services.showPreview)
                m_services.showPreview(dialog);
            else
                dialog.exec();
            if (dialog.result() == PrintPreviewDialog::PrintAsked)
                mnuPrint_Click();
        });
    });
}

void Form1::mnuExportMarkdown_Click() {
    ExportMarkdown(*m_ws);
}

void Form1::mnuExportHtml_Click() {
    // The options chosen last for the PDF and the printer, of which the page shows those it can.
    ExportHtml(*m_ws, StoredListingOptions(m_ws->settings));
}

void Form1::mnuStopExport_Click() {
    if (m_ws->exporting && m_ws->exportStop == Workspace::ExportStop::None)
        m_ws->exportStop = Workspace::ExportStop::Stop;
}

void Form1::exportingChanged() {
    if (m_stopExportAction)
        m_stopExportAction->setEnabled(m_ws->exporting);
    // Closed once the command that holds the export has returned, not from inside it.
    if (!m_ws->exporting && std::exchange(m_closeAfterExport, false))
        QTimer::singleShot(0, this, [this] { window()->close(); });
}

void Form1::mnuQuit_Click() {
    // As the close button: the folder list is stored, then the program ends.
    window()->close();
}

void Form1::mnuCopyListing_Click() {
    ListingClipboard clipboard;
    clipboard.releaseEarlier = [] {
        if (CopiedListing)
            QGuiApplication::clipboard()->clear();
    };
    clipboard.put = [this](const QByteArray& utf8) {
        // Both names share the one text; Qt offers "text/plain" to other programs as UTF8_STRING
        // too, as it stands.
        auto* listing = new QMimeData;
        listing->setData(QStringLiteral("text/plain;charset=utf-8"), utf8);
        listing->setData(QStringLiteral("text/plain"), utf8);
        QGuiApplication::clipboard()->setMimeData(listing);
        CopiedListing = listing;
        // Nothing else shows that the clipboard now holds it.
        emit statusMessage(QStringLiteral("Copied ") + StatusLine::countText(m_ws->combinedList.count(), utf8.size()));
    };
    CopyListing(*m_ws, std::move(clipboard));
}

void Form1::showWalkOptions() {
    if (m_gitIgnoreAction)
        m_gitIgnoreAction->setChecked(m_ws->selection.gitIgnore);
    if (m_skipBinaryAction)
        m_skipBinaryAction->setChecked(m_ws->selection.skipBinary);
    if (m_maxFileSizeAction)
        m_maxFileSizeAction->setText(MaxFileSizeItemText(m_ws->selection.maxSize));
    if (m_treeAction)
        m_treeAction->setChecked(m_ws->treeSelected);
}

void Form1::walkOptionsChanged(const char* procedure, const QString& key, const QString& value) {
    showWalkOptions();
    Trap trap = menuTrap(*m_ws, procedure);
    trap(100, [&] { m_ws->settings.write(key, value); });
    CorrelateListviewsWrapper(*m_ws);
}

void Form1::mnuExclude_Click() {
    Workspace& ws = *m_ws;
    const Warn warn = [&ws](const QString& text) {
        ws.ui.messageBox(text, ws.appTitle, Ui::Buttons::Ok, Ui::Icon::Warning);
    };
    if (!EditExcludePatterns(this, ws.selection.excludes, warn, m_services.showOptionsDialog))
        return;
    walkOptionsChanged("mnuExclude_Click", Keys::ExcludePatterns, StoredExcludePatterns(ws.selection.excludes));
}

void Form1::mnuGitIgnore_Click() {
    m_ws->selection.gitIgnore = !m_ws->selection.gitIgnore;
    walkOptionsChanged("mnuGitIgnore_Click", Keys::SkipGitIgnored,
                       m_ws->selection.gitIgnore ? QStringLiteral("1") : QStringLiteral("0"));
}

void Form1::mnuSkipBinary_Click() {
    // The item has checked itself already; the option decides what it shows.
    m_ws->selection.skipBinary = !m_ws->selection.skipBinary;
    walkOptionsChanged("mnuSkipBinary_Click", Keys::SkipBinaryFiles,
                       m_ws->selection.skipBinary ? QStringLiteral("1") : QStringLiteral("0"));
}

void Form1::mnuMaxFileSize_Click() {
    Workspace& ws = *m_ws;
    const Warn warn = [&ws](const QString& text) {
        ws.ui.messageBox(text, ws.appTitle, Ui::Buttons::Ok, Ui::Icon::Warning);
    };
    if (!EditMaxFileSize(this, ws.selection.maxSize, warn, m_services.showOptionsDialog))
        return;
    walkOptionsChanged("mnuMaxFileSize_Click", Keys::MaxFileSize, StoredMaxFileSize(ws.selection.maxSize));
}

void Form1::mnuHelp_Click() {
    Workspace& ws = *m_ws;
    Trap trap = menuTrap(ws, "mnuHelp_Click");
    trap(100, [&] {
        if (!m_guide)
            m_guide = new HelpGuide(
                HelpText(ReadSetting(ws.settings, Keys::ContactPage)) + QStringLiteral("\r\r") + ReadMore, this);
        m_guide->show();
        m_guide->raise();
        m_guide->activateWindow();
    });
}

void Form1::mnuAbout_Click() {
    Workspace& ws = *m_ws;
    Trap trap = menuTrap(ws, "mnuAbout_Click");
    trap(100, [&] {
        const QString text = QStringLiteral("Quillory ") + QStringLiteral(QUILLORY_VERSION) +
                             QStringLiteral("\r\rLists files with their contents, ready to print.\r\r") +
                             QStringLiteral("Built with Qt ") + QString::fromLatin1(qVersion()) +
                             QStringLiteral(".\rLicence: all rights reserved by Halvorn.\r\r") + ReadMore +
                             QStringLiteral("\r\r") + ReadSetting(ws.settings, Keys::WebSite);
        ws.ui.messageBox(text, QStringLiteral("About Quillory"), Ui::Buttons::Ok, Ui::Icon::None);
    });
}

void Form1::mnuTree_Click() {
    // What is listed stays as it is: only the exports that begin with a tree change.
    m_ws->treeSelected = !m_ws->treeSelected;
    showWalkOptions();
    Trap trap = menuTrap(*m_ws, "mnuTree_Click");
    trap(100, [&] {
        m_ws->settings.write(Keys::ListingTree, m_ws->treeSelected ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

void Form1::mnuListedFiles_Click() {
    // What the box names, before the view shows what will be listed.
    settleFilter();
    if (!m_listedFiles) {
        m_listedFiles = new ListedFilesView(
            *m_ws, [this](const QStringList& paths) { LeaveOutListedFiles(*m_ws, paths); }, this);
        m_listedFiles->setObjectName(QStringLiteral("ListedFiles"));
    }
    m_listedFiles->show();
    m_listedFiles->raise();
    m_listedFiles->activateWindow();
}

void Form1::mnuClearRemovals_Click() {
    Trap trap = menuTrap(*m_ws, "mnuClearRemovals_Click");
    trap(100, [&] { ClearRemovals(*m_ws); });
}

} // namespace quillory
