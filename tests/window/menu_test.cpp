/*
 * Drives the main window's menu bar with Qt Test and checks what each item does: the layout under
 * the bar, the size kept between runs, the items and their shortcuts, the export save dialogs,
 * HTML and printed output, the clipboard copy, About and Quit. The MenuBar fixture loads the form,
 * wraps it in a MainWindow, shows it and clears the recorded message boxes, so each test sees only
 * the boxes its own actions raise. Dialogs are answered by queued answers or by hooks set before
 * loading. put() writes a file and appends its path to both entry lists.
 */
#include "test_files.h"
#include "wait_until.h"
#include "window/main_window.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>

using namespace quillory;

namespace {

// The main window as the program shows it: the menu bar above the form.
struct MenuBar : ::testing::Test {
    // The hook is set before load() so the loaded form picks it up. It counts each showing and
    // accepts the options unchanged.
    void SetUp() override {
        fx.listingOptionsDialog = [this](ListingPages::Options&) {
            ++pdfOptionsShown;
            return true;
        };
        fx.load();
        // The window wraps the loaded form, so the form's geometry is then measured inside the
        // window, under the menu bar.
        window = std::make_unique<MainWindow>(*fx.form);
        window->show();
        // Geometry checks need the window mapped, so the test waits until it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), NoTimeLimit));
        // Boxes raised while loading and showing are cleared here.
        fx.ui.boxes.clear();
    }
    void TearDown() override { window.reset(); }

    // Looks an item up by object name anywhere under the menu bar. A missing name fails the test
    // but still returns null, so callers that go on must assert on it.
    QAction* action(const char* name) {
        auto* found = window->menuBar()->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Writes the file under the fixture's folder, appends its path to both fileEntries and
    // combinedEntries, and returns the full path.
    QString put(const QString& name, const QByteArray& bytes) {
        const QString path = WriteTestFile(fx.dir.filePath(name), bytes);
        fx.form->fileEntries.append(path);
        fx.form->combinedEntries.append(path);
        return path;
    }

    WindowFixture fx;
    std::unique_ptr<MainWindow> window;
    // Counts calls to the listing options hook set in SetUp.
    int pdfOptionsShown = 0;
};

// Worked example: with a bar h high, the form sits at (0, h) at 536 x 603. The status bar starts
// at h + 603, and the window is 536 x (603 + h + the status bar's height).
TEST_F(MenuBar, TheClientAreaKeepsItsLayoutBelowTheBar) {
    const int bar = window->menuBar()->height();
    ASSERT_GT(bar, 0);
    EXPECT_EQ(fx.form->geometry(), QRect(0, bar, 536, 603));
    // The status line lies right under the form.
    const QRect status = window->statusBar()->geometry();
    EXPECT_EQ(status.top(), bar + 603);
    EXPECT_GT(status.height(), 0);
    EXPECT_EQ(window->size(), QSize(536, 603 + bar + status.height()));
    EXPECT_EQ(window->minimumSize(), window->size()); // the first size is the smallest
    // Controls stand where they stood in the form: the export buttons, for one.
    EXPECT_EQ(fx.form->PushButton7->geometry(), QRect(8, 499, 256, 27));
    // mapTo gives the button's place in window coordinates: its y of 499 in the form becomes 499 +
    // bar.
    EXPECT_EQ(fx.form->PushButton7->mapTo(window.get(), QPoint(0, 0)), QPoint(8, 499 + bar));
}

// Made larger (or maximised), the window comes back at that size at the next start.
TEST(MainWindowSize, TheSizeLeftIsTheSizeAtTheNextStart) {
    // The settings are copied out of the first fixture before it goes and fed to a second one,
    // standing for the store across two runs.
    FakeSettings stored;
    {
        WindowFixture fx;
        fx.make();
        MainWindow window(*fx.form);
        fx.form->Form_Load();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, NoTimeLimit));
        window.resize(window.width() + 240, window.height() + 160);
        // The form follows the window's resize later, so its width is polled until it reaches 536
        // + 240 = 776.
        WaitUntil([&] { return fx.form->width() == 536 + 240; });
        EXPECT_EQ(fx.form->width(), 536 + 240);
        // Closing is what leads to WindowGeometry being written; the assertion after the block
        // checks that it was.
        window.close();
        stored.values = fx.settings.values;
    }
    ASSERT_FALSE(stored.values[Keys::WindowGeometry].isEmpty());
    WindowFixture fx;
    fx.settings.values = stored.values;
    fx.make();
    MainWindow window(*fx.form);
    fx.form->Form_Load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, NoTimeLimit));
    // Expected size is 776 x 763, the stored one. ListView1 grows from 89 by 80 when the window is
    // 160 taller.
    EXPECT_EQ(fx.form->size(), QSize(536 + 240, 603 + 160));
    EXPECT_EQ(fx.form->ListView1->height(), 89 + 80); // laid out for that size
}

TEST_F(MenuBar, MenusHoldTheirItemsWithTheConventionalShortcuts) {
    struct Item {
        const char* menu;
        const char* name;
        const char* text;
        QKeySequence keys;
    };
    // Each row gives the menu's object name, the item's object name, its text with the & mnemonic,
    // and its shortcut. An empty QKeySequence means no shortcut.
    const Item items[] = {
        {"mnuFile", "mnuPrintPreview", "Print Pre&view...", {}},
        {"mnuFile", "mnuPrint", "&Print...", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"mnuFile", "mnuExportPdf", "Export To P&DF File...", {}},
        {"mnuFile", "mnuExportMarkdown", "Export To &Markdown File...", {}},
        {"mnuFile", "mnuExportHtml", "Export To &HTML File...", {}},
        {"mnuFile", "mnuExportText", "Export To &Text File", {}},
        {"mnuFile", "mnuExportRtf", "Export To &RTF File", {}},
        {"mnuFile", "mnuExportWord", "Export To MS &Word File", {}},
        {"mnuFile", "mnuExportExcel", "Export To E&xcel File", {}},
        {"mnuFile", "mnuStopExport", "&Stop Export", QKeySequence(Qt::Key_Escape)},
        {"mnuFile", "mnuQuit", "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"mnuEdit", "mnuCopyListing", "&Copy Listing", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {"mnuEdit", "mnuClearRemovals", "Clear &Removals", {}},
        {"mnuView", "mnuListedFiles", "&Listed Files", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"mnuHelpMenu", "mnuHelp", "&Help", QKeySequence(Qt::Key_F1)},
        {"mnuHelpMenu", "mnuAbout", "&About Quillory", {}},
    };
    for (const Item& item : items) {
        QAction* a = action(item.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(item.text)) << item.name;
        EXPECT_EQ(a->shortcut(), item.keys) << item.name;
        auto* menu = window->menuBar()->findChild<QMenu*>(QString::fromLatin1(item.menu));
        ASSERT_NE(menu, nullptr) << item.menu;
        EXPECT_TRUE(menu->actions().contains(a)) << item.name;
    }
    // Print Preview, Print, PDF, Markdown and HTML; a separator; the four exports and Stop Export,
    // which only an export running enables; a separator; Quit.
    const QList<QAction*> file = window->menuBar()->findChild<QMenu*>(QStringLiteral("mnuFile"))->actions();
    // The 13 entries are five items, a separator at index 5, four exports at 6 to 9, Stop Export
    // at 10, a separator at 11 and Quit at 12.
    ASSERT_EQ(file.size(), 13);
    EXPECT_TRUE(file[5]->isSeparator());
    EXPECT_FALSE(file[10]->isEnabled());
    EXPECT_TRUE(file[11]->isSeparator());
}

TEST_F(MenuBar, EveryExportItemOpensItsSaveDialog) {
    // Each filter is in description|pattern| form, one pair per file type.
    const std::pair<const char*, const char*> cases[] = {
        {"mnuExportPdf", "PDF Files (*.pdf)|*.pdf|"},     {"mnuExportMarkdown", "Markdown Files (*.md)|*.md|"},
        {"mnuExportHtml", "HTML Files (*.html)|*.html|"}, {"mnuExportText", "Text Files (*.txt)|*.txt|"},
        {"mnuExportRtf", "RTF Files (*.rtf)|*.rtf|"},     {"mnuExportWord", "Word Files (*.docx)|*.docx|"},
        {"mnuExportExcel", "Excel Files (*.xl*)|*.xl*|"},
    };
    for (const auto& [name, filter] : cases) {
        fx.ui.dialogs.clear();
        // An empty save answer cancels the dialog, so no file is written and only the dialog
        // request is recorded.
        fx.ui.saveAnswers.push_back(QString()); // cancelled
        action(name)->trigger();
        ASSERT_EQ(fx.ui.dialogs.size(), 1u) << name;
        EXPECT_EQ(fx.ui.dialogs[0].kind, QStringLiteral("save")) << name;
        EXPECT_EQ(fx.ui.dialogs[0].filterOrStart, QString::fromUtf8(filter)) << name;
    }
    // Of the seven items, only the PDF one runs the options hook.
    EXPECT_EQ(pdfOptionsShown, 1); // before the PDF file's save dialog
    // A cancelled save raises no message box.
    EXPECT_TRUE(fx.ui.boxes.empty());
}

// The page takes the options chosen last for the PDF that a page can show.
TEST_F(MenuBar, ExportToHtmlShowsTheStoredLineNumbersAndColours) {
    put(QStringLiteral("a.c"), "int a;\n");
    const QString out = fx.dir.filePath(QStringLiteral("a.html"));
    // Each pass stores both print settings as "1" or "0" before triggering, so each export reads
    // them afresh.
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        fx.settings.values[Keys::PrintLineNumbers] = chosen ? QStringLiteral("1") : QStringLiteral("0");
        fx.settings.values[Keys::PrintHighlight] = chosen ? QStringLiteral("1") : QStringLiteral("0");
        // The old page is removed so that a pass which writes nothing fails the read instead of
        // passing on the earlier file.
        QFile::remove(out);
        fx.ui.saveAnswers.push_back(out);
        action("mnuExportHtml")->trigger();
        const QByteArray page = ReadTestFile(out);
        // With both options on, the code goes into a numbered pre, with each line in an l span and
        // int marked ty. With both off, it is a plain pre.
        EXPECT_EQ(page.contains(
                      "<pre class=\"numbered\">\n<span class=\"l\"><span class=\"ty\">int</span> a;\n</span></pre>"),
                  chosen)
            << page.constData();
        EXPECT_EQ(page.contains("<pre>\nint a;\n</pre>"), !chosen) << page.constData();
    }
}

TEST_F(MenuBar, PrintLaysThePagesOutWithTheOptionsOfItsDialog) {
    put(QStringLiteral("a.txt"), "alpha\n");
    put(QStringLiteral("b.txt"), "beta\n");
    const QString out = fx.dir.filePath(QStringLiteral("printed.pdf"));
    int dialogs = 0;
    // The hook stands in for the print dialog: it checks the stored defaults, sends the output to
    // a Letter landscape PDF file, turns on a page per file and accepts.
    fx.printDialog = [&](QPrinter& printer, ListingPages::Options& options) {
        ++dialogs;
        EXPECT_FALSE(options.pagePerFile); // the stored defaults
        EXPECT_FALSE(options.lineNumbers);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Landscape);
        options.pagePerFile = true;
        return true;
    };
    WriteTestFile(out, "OLD"); // an earlier print to the same file, replaced as an export replaces it
    fx.load();                 // the hook is read when the window is made
    // A second window is built over the reloaded form so it reads the print hook. The window from
    // SetUp stays alive beside it.
    MainWindow again(*fx.form);
    fx.form->fileEntries.appendMany(
        {fx.dir.filePath(QStringLiteral("a.txt")), fx.dir.filePath(QStringLiteral("b.txt"))});
    fx.form->combinedEntries.appendMany(fx.form->fileEntries.texts());
    fx.ui.boxes.clear();
    again.menuBar()->findChild<QAction*>(QStringLiteral("mnuPrint"))->trigger();

    EXPECT_EQ(dialogs, 1);
    // One dialog and a single Done. box mean the print went through without error.
    EXPECT_EQ(fx.ui.boxTexts(), QStringList{QStringLiteral("Done.")});
    // Options changed in the dialog are stored: pagePerFile as "1", while lineNumbers stays "0".
    EXPECT_EQ(fx.settings.values[Keys::PrintPagePerFile], QStringLiteral("1"));
    EXPECT_EQ(fx.settings.values[Keys::PrintLineNumbers], QStringLiteral("0"));
    // pdfinfo must be on the PATH. Its Pages and Page size lines are matched by regular
    // expression.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {out});
    ASSERT_TRUE(info.waitForFinished(-1));
    const QString facts = QString::fromUtf8(info.readAllStandardOutput());
    // Two pages: one page per file, and each one-line file fits on one page.
    EXPECT_TRUE(facts.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << facts.toStdString();
    // The paper and orientation of the dialog.
    EXPECT_TRUE(facts.contains(QRegularExpression(QStringLiteral("Page size:\\s+792 x 612 pts"))))
        << facts.toStdString();
    // No hidden file matching .*quillory* remains in the folder, so printing left no temporary
    // file beside the output.
    EXPECT_EQ(QDir(fx.dir.path()).entryList({QStringLiteral(".*quillory*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(MenuBar, CopyListingPutsTheMarkdownListingOnTheClipboardAndAsksAbove20MB) {
    fx.form->Option4->click(); // file names only
    put(QStringLiteral("a.cpp"), "int x;");
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    action("mnuCopyListing")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("## a.cpp\n\n```cpp\nint x;\n```\n\n"));
    EXPECT_TRUE(fx.ui.boxes.empty());
    // The status line says what was copied: the files and the listing's size.
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Copied 1 file, 29 bytes"));

    // 21 * 1024 * 1024 = 22,020,096 bytes. That shows as 21.0 MB and is over the 20 MB limit, so
    // the copy asks first.
    put(QStringLiteral("big.txt"), QByteArray(21 * 1024 * 1024, 'x'));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Answering No leaves the clipboard as it was and the status line unchanged.
    fx.ui.answers.push_back(Ui::Answer::No);
    action("mnuCopyListing")->trigger();
    ASSERT_EQ(fx.ui.boxes.size(), 1u);
    EXPECT_TRUE(fx.ui.boxes[0].text.startsWith(QStringLiteral("The listing holds 21.0 MB.")))
        << qPrintable(fx.ui.boxes[0].text);
    EXPECT_EQ(fx.ui.boxes[0].buttons, Ui::Buttons::YesNo);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Copied 1 file, 29 bytes")); // no new word
}

TEST_F(MenuBar, AboutNamesTheVersions) {
    action("mnuAbout")->trigger();
    ASSERT_EQ(fx.ui.boxes.size(), 1u);
    EXPECT_EQ(fx.ui.boxes[0].title, QStringLiteral("About Quillory"));
    // Checks the product version, the run-time Qt version from qVersion(), the licence word and
    // Defaults::WebSite, each as part of the text.
    for (const QString& part :
         {QStringLiteral("Quillory 1.0.0"), QString(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())),
          QStringLiteral("Licence"), Defaults::WebSite})
        EXPECT_TRUE(fx.ui.boxes[0].text.contains(part)) << qPrintable(part);
}

TEST_F(MenuBar, QuitStoresTheFolderListAsTheCloseButtonDoes) {
    // Paths are stored each followed by a semicolon, the last one included.
    fx.form->folderEntries.appendMany({QStringLiteral("/data/a/"), QStringLiteral("/data/b/")});
    action("mnuQuit")->trigger();
    EXPECT_EQ(fx.settings.values[Keys::ListView3], QStringLiteral("/data/a/;/data/b/;"));
    // Quit also closes the window.
    EXPECT_FALSE(window->isVisible());
}

} // namespace
