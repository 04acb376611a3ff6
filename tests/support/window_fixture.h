#pragma once

#include "fakes.h"
#include "formats/office_stand_in.h"
#include "formats/rtf_document.h"
#include "platform/posix_file_system.h"
#include "scripted_ui.h"
#include "window/form1.h"

#include <memory>

#include <QTemporaryDir>

using namespace quillory;

/// A main window wired to the scripted Ui, settings in a map, the real file system in a temporary
/// folder and a shell that only records. Tests set the fields they need, then call make().
struct WindowFixture {
    QTemporaryDir dir; // program folder and scratch space
    ScriptedUi ui;
    FakeSettings settings;
    PosixFileSystem posixFs;
    FileSystem* fs = &posixFs;
    FakeShell shell;
    OfficeStandIn standInOffice;
    Office* office = &standInOffice;
    RtfDocument richText;
    double random = 0.5; // never the visit (which needs a draw of 7)
    QList<int> exits;    // the process ends recorded instead of ending the tests
    /// Answers the print dialog; the window's own dialog when left empty.
    std::function<bool(QPrinter&, ListingPages::Options&)> printDialog;
    /// Answers the "PDF Options" dialog; the window's own dialog when left empty.
    std::function<bool(ListingPages::Options&)> listingOptionsDialog;
    /// Makes the pages of an exported PDF file; the PDF writer when left empty.
    std::function<std::unique_ptr<ListingPages>(const QString&)> pdfPages;
    /// Sees the print preview in place of its exec(); the dialog's own exec() when left empty.
    std::function<void(PrintPreviewDialog&)> showPreview;
    /// Answers the Exclude and Maximum File Size dialogs in place of their exec().
    std::function<void(QDialog&)> showOptionsDialog;
    std::unique_ptr<Form1> form;

    QString programFolder() const { return dir.path(); }

    Form1& make() {
        form = std::make_unique<Form1>(Form1::Services{settings, *fs, shell, *office, richText, &ui, dir.path(),
                                                       [this] { return random; },
                                                       [this](int code) { exits.append(code); }, printDialog,
                                                       listingOptionsDialog, pdfPages, showPreview, showOptionsDialog});
        return *form;
    }
    /// make() and the start-up sequence.
    Form1& load() {
        make();
        form->Form_Load();
        return *form;
    }
    Workspace& ws() { return form->workspace(); }
};
