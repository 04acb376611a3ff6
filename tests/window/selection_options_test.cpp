/*
 * Drives the main window's Options menu end to end: each test fills a temporary folder, starts the
 * window with that folder listed, triggers menu items and checks the combined list, the status
 * line and the stored settings. Exclude and Maximum File Size open dialogs, which the
 * showOptionsDialog hook hands to answer(). A test queues Answer values before it triggers an
 * item, and answer() uses them in order, so one queue can hold a refused entry and then its
 * correction. open() must run before action() or listed(), since both read the window that open()
 * creates.
 */
#include "test_files.h"
#include "wait_until.h"
#include "window/main_window.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

using namespace quillory;

namespace {

// The window as the program shows it, over a folder holding a bit of everything a walk can leave
// out: a binary file, a big file, a log and a node_modules folder.
struct OptionsMenu : ::testing::Test {
    // The five files add up to 3,024 bytes (6 + 6 + 3,000 + 8 + 4), which the line shows as 3.0
    // KB. Each later size on the line is this sum less the files an option leaves out.
    void SetUp() override {
        WriteTestFile(tree.filePath(QStringLiteral("a.txt")), "alpha\n");
        // The length is passed explicitly so the embedded zero bytes stay in the 6-byte file
        // instead of ending the string at its third byte.
        WriteTestFile(tree.filePath(QStringLiteral("blob.bin")), QByteArray("MZ\0\0\x01\x02", 6));
        // At 3,000 bytes this file is over the 2K and 100-byte limits used below and under 1M.
        WriteTestFile(tree.filePath(QStringLiteral("big.txt")), QByteArray(3000, 'x'));
        WriteTestFile(tree.filePath(QStringLiteral("debug.log")), "started\n");
        // The file sits two folders deep, so excluding one folder name drops the whole subtree,
        // and the line counts that as one excluded folder.
        WriteTestFile(tree.filePath(QStringLiteral("node_modules/left/pad.js")), "pad\n");
        // The hook is set before open() so every dialog an item opens, the first included, goes to
        // answer() instead of waiting for a person.
        fx.showOptionsDialog = [this](QDialog& dialog) { answer(dialog); };
    }
    // Starts the window with the tree in its folder list and waits for the first walk.
    void open() {
        // Seeding the stored folder list before load() makes the tree the folder listed when the
        // window starts.
        fx.settings.values[Keys::ListView3] = tree.path() + u';';
        fx.load();
        window = std::make_unique<MainWindow>(*fx.form);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), NoTimeLimit));
        line = window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusLine"));
        ASSERT_NE(line, nullptr);
        // The first walk finishes after the window is shown; without this wait a test could read
        // the list before it is filled.
        WaitUntil([this] { return fx.form->combinedEntries.count() != 0; });
        // This forgets the writes made while loading, so a test that checks writes sees only the
        // ones its own actions caused.
        fx.settings.writes.clear();
    }
    void TearDown() override { window.reset(); }

    QAction* action(const char* name) {
        // The item is found by object name anywhere under the menu bar; a missing one is reported
        // with its name, and null is returned.
        auto* found = window->menuBar()->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The names in the combined list, in its order.
    QStringList listed() {
        QStringList names;
        // Paths are made relative to the tree so the expectations read as in Everything, with
        // forward slashes.
        for (const QString& path : fx.form->combinedEntries.texts())
            names << QDir(tree.path()).relativeFilePath(path);
        return names;
    }
    // What the line says once the sizes are added up: its tooltip holds what the width cut out.
    QString settled(const QString& expected) {
        // When the line is elided its full text is in the tooltip; when it fits, the tooltip is
        // empty and the text is whole. This compares the complete line either way.
        const auto whole = [this] { return line->toolTip().isEmpty() ? line->text() : line->toolTip(); };
        WaitUntil([&] { return whole() == expected; });
        // Returning the text instead of a bool lets a failed EXPECT_EQ print what the line held
        // when the wait ended.
        return whole();
    }
    // What a person does in the next dialog: types `text` and clicks OK or Cancel.
    struct Answer {
        // This is the editor's full new contents; an empty string clears the editor, which the
        // tests use to turn an option off.
        QString text;
        // False clicks Cancel instead of OK; the text is still typed before the click.
        bool ok = true;
    };
    void answer(QDialog& dialog) {
        // The title is recorded once per dialog, not once per answer, so a refused entry followed
        // by a correction still gives one title.
        shown.append(dialog.windowTitle());
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        // One dialog can take several answers: if OK leaves it open because the text was refused,
        // the loop types the next queued answer into the same editor.
        while (!answers.empty()) {
            const Answer next = answers.front();
            answers.pop_front();
            // The pattern dialog is told from the size dialog by its editor, a plain-text edit for
            // patterns and a single line for the size. The editor's content is recorded before it
            // is replaced, which is how tests see what was offered and what a refused entry left
            // behind.
            if (auto* patterns = dialog.findChild<QPlainTextEdit*>()) {
                offered.append(patterns->toPlainText());
                patterns->setPlainText(next.text);
            } else if (auto* size = dialog.findChild<QLineEdit*>()) {
                offered.append(size->text());
                size->setText(next.text);
            }
            buttons->button(next.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            // The loop stops once the dialog is accepted or cancelled. A refused OK leaves
            // result() not Accepted while ok is true, so the loop goes on.
            if (dialog.result() == QDialog::Accepted || !next.ok)
                return;
        }
    }

    WindowFixture fx;
    // QTemporaryDir removes the folder and the test files when the fixture is destroyed.
    QTemporaryDir treeDir;
    // This is built from treeDir's path, so treeDir must be declared above it, because members are
    // initialised in declaration order.
    QDir tree{treeDir.path()};
    // The window is reset in TearDown so it is gone before the fixture and the folder it reads.
    std::unique_ptr<MainWindow> window;
    QLabel* line = nullptr;
    // Tests fill this before they trigger an item, and answer() empties it.
    std::deque<Answer> answers;
    QStringList shown;   // the dialogs' titles
    QStringList offered; // what each editor held when the person came to it
};

// These are all five files, in the order the list shows them when nothing is left out.
const QStringList Everything = {QStringLiteral("a.txt"), QStringLiteral("big.txt"), QStringLiteral("blob.bin"),
                                QStringLiteral("debug.log"), QStringLiteral("node_modules/left/pad.js")};

TEST_F(OptionsMenu, StandsBetweenEditAndHelpWithItsItems) {
    open();
    QStringList menus;
    // Each top-level action carries its menu, so reading the menu's object name checks which menu
    // sits under each title, not only the order of the titles.
    for (QAction* menu : window->menuBar()->actions())
        menus << menu->menu()->objectName() + u' ' + menu->text();
    EXPECT_EQ(menus, QStringList({"mnuFile &File", "mnuEdit &Edit", "mnuView &View", "mnuOptions &Options",
                                  "mnuHelpMenu &Help"}));

    QStringList items;
    // Separators are written as ----, so the expectation also fixes where the single divider
    // falls.
    for (QAction* item : window->menuBar()->findChild<QMenu*>(QStringLiteral("mnuOptions"))->actions())
        items << (item->isSeparator() ? QStringLiteral("----")
                                      : item->objectName() + u' ' + item->text() +
                                            (item->isCheckable() ? QStringLiteral(" [checkable]") : QString()));
    EXPECT_EQ(items,
              QStringList({"mnuGitIgnore Skip Files &Git Ignores [checkable]", "mnuExclude &Exclude...",
                           "mnuSkipBinary Skip &Binary Files [checkable]", "mnuMaxFileSize &Maximum File Size...",
                           "----", "mnuTree Begin Listings With a &Tree [checkable]"}));
    EXPECT_FALSE(action("mnuTree")->isChecked());
    EXPECT_FALSE(action("mnuSkipBinary")->isChecked());
    EXPECT_EQ(listed(), Everything);
    EXPECT_EQ(settled("5 files, 3.0 KB"), "5 files, 3.0 KB"); // no options, nothing more on the line
}

TEST_F(OptionsMenu, ExcludeLeavesThePatternsFilesAndFoldersOutAndKeepsThem) {
    open();
    // Blank and space-only lines are included on purpose: the stored value below shows they are
    // dropped and the final newline is trimmed.
    answers.push_back({QStringLiteral("node_modules\n\n   \n*.log\n")});
    action("mnuExclude")->trigger();

    EXPECT_EQ(shown, QStringList{"Exclude"});
    // On first use the dialog offers an empty editor, since nothing was stored before.
    EXPECT_EQ(offered, QStringList{QString()});
    EXPECT_EQ(listed(), QStringList({"a.txt", "big.txt", "blob.bin"}));
    // a.txt, big.txt and blob.bin add up to 3,012 bytes, shown as 2.9 KB. debug.log is the
    // excluded file and node_modules the one excluded folder; pad.js inside it is not counted on
    // its own.
    EXPECT_EQ(settled("3 files, 2.9 KB · Left out: 1 excluded file, 1 excluded folder"),
              "3 files, 2.9 KB · Left out: 1 excluded file, 1 excluded folder");
    EXPECT_EQ(fx.settings.values[Keys::ExcludePatterns], "node_modules\n*.log");

    // The next time the dialog offers them again; emptied, every file comes back.
    answers.push_back({QString()});
    action("mnuExclude")->trigger();
    EXPECT_EQ(offered.last(), "node_modules\n*.log");
    EXPECT_EQ(listed(), Everything);
    EXPECT_EQ(settled("5 files, 3.0 KB"), "5 files, 3.0 KB");
    EXPECT_EQ(fx.settings.values[Keys::ExcludePatterns], "");
    // Emptying the patterns is accepted without any warning box.
    EXPECT_TRUE(fx.ui.boxes.empty());
}

TEST_F(OptionsMenu, SkipBinaryFilesIsCheckedOnAndOff) {
    open();
    action("mnuSkipBinary")->trigger();
    EXPECT_TRUE(action("mnuSkipBinary")->isChecked());
    // Only blob.bin is left out; the other four files add up to 3,018 bytes, shown as 2.9 KB.
    EXPECT_EQ(listed(), QStringList({"a.txt", "big.txt", "debug.log", "node_modules/left/pad.js"}));
    EXPECT_EQ(settled("4 files, 2.9 KB · Left out: 1 binary file"), "4 files, 2.9 KB · Left out: 1 binary file");
    // Checkable items are stored as 1 and 0.
    EXPECT_EQ(fx.settings.values[Keys::SkipBinaryFiles], "1");

    action("mnuSkipBinary")->trigger();
    EXPECT_FALSE(action("mnuSkipBinary")->isChecked());
    EXPECT_EQ(listed(), Everything);
    EXPECT_EQ(settled("5 files, 3.0 KB"), "5 files, 3.0 KB");
    EXPECT_EQ(fx.settings.values[Keys::SkipBinaryFiles], "0");
    EXPECT_TRUE(shown.isEmpty()); // no dialog for a check mark
}

// The tree changes what an export begins with, never what is listed.
TEST_F(OptionsMenu, BeginListingsWithATreeIsKeptAndTheTextExportBeginsWithIt) {
    open();
    action("mnuTree")->trigger();
    EXPECT_TRUE(action("mnuTree")->isChecked());
    EXPECT_EQ(fx.settings.values[Keys::ListingTree], "1");
    EXPECT_EQ(listed(), Everything);

    const QString target = fx.dir.filePath(QStringLiteral("out.txt"));
    // With the save answer queued, the export writes to this path without a person choosing it.
    fx.ui.saveAnswers.push_back(target);
    fx.form->Option1->click(); // names only
    fx.form->PushButton7->click();
    const QByteArray written = ReadTestFile(target);
    // The root line shows the whole tree's 3,024 bytes as 3.0K, and every line ends in CR LF.
    const QByteArray head =
        "Tree of the listed files\r\n------------------------\r\n[3.0K]  " + QFile::encodeName(tree.path()) + "\r\n";
    EXPECT_TRUE(written.startsWith(head)) << written.constData();
    // The three directories are the tree itself, node_modules and left; all five files are
    // counted, since no other option is on.
    EXPECT_TRUE(written.contains("\r\n\r\n3 directories, 5 files\r\n\r\n")) << written.constData();

    action("mnuTree")->trigger();
    EXPECT_FALSE(action("mnuTree")->isChecked());
    EXPECT_EQ(fx.settings.values[Keys::ListingTree], "0");
    EXPECT_TRUE(shown.isEmpty());
}

// The folder is in no Git work tree: the walk is as without the option, and the line says none was left out.
TEST_F(OptionsMenu, SkipFilesGitIgnoresIsCheckedOnAndOffAndKept) {
    open();
    action("mnuGitIgnore")->trigger();
    EXPECT_TRUE(action("mnuGitIgnore")->isChecked());
    // The window's selection state follows the check mark, not only the stored setting.
    EXPECT_TRUE(fx.ws().selection.gitIgnore);
    EXPECT_EQ(listed(), Everything);
    EXPECT_EQ(settled("5 files, 3.0 KB"), "5 files, 3.0 KB"); // nothing left out, nothing said
    EXPECT_EQ(fx.settings.values[Keys::SkipGitIgnored], "1");
    action("mnuGitIgnore")->trigger();
    EXPECT_FALSE(action("mnuGitIgnore")->isChecked());
    EXPECT_EQ(fx.settings.values[Keys::SkipGitIgnored], "0");
}

TEST_F(OptionsMenu, MaximumFileSizeLeavesBiggerFilesOutAndShowsTheLimitInTheItem) {
    open();
    // Surrounding spaces and a lower-case unit are accepted; 2k means 2,048 bytes, as the stored
    // value below shows.
    answers.push_back({QStringLiteral(" 2k ")});
    action("mnuMaxFileSize")->trigger();

    EXPECT_EQ(shown, QStringList{"Maximum File Size"});
    EXPECT_EQ(offered, QStringList{QString()});
    EXPECT_EQ(action("mnuMaxFileSize")->text(), "&Maximum File Size (2 KB)...");
    // Only big.txt, at 3,000 bytes, is over 2,048; the other four add up to 24 bytes.
    EXPECT_EQ(listed(), QStringList({"a.txt", "blob.bin", "debug.log", "node_modules/left/pad.js"}));
    EXPECT_EQ(settled("4 files, 24 bytes · Left out: 1 file over 2 KB"),
              "4 files, 24 bytes · Left out: 1 file over 2 KB");
    EXPECT_EQ(fx.settings.values[Keys::MaxFileSize], "2048");

    // Offered as it would be typed; emptied, there is no limit.
    answers.push_back({QString()});
    action("mnuMaxFileSize")->trigger();
    // The stored 2048 is offered back as 2K, in upper case and without the spaces that were typed.
    EXPECT_EQ(offered.last(), "2K");
    EXPECT_EQ(action("mnuMaxFileSize")->text(), "&Maximum File Size...");
    EXPECT_EQ(listed(), Everything);
    // An empty value, not zero, means no limit. Zero is a real limit that leaves out every
    // non-empty file, as a later case shows.
    EXPECT_EQ(fx.settings.values[Keys::MaxFileSize], "");
}

TEST_F(OptionsMenu, OptionsTogetherAllShowOnTheLine) {
    open();
    // The trailing slash on the folder pattern still excludes node_modules, so the counts match
    // those without it.
    answers.push_back({QStringLiteral("node_modules/\n*.log")});
    action("mnuExclude")->trigger();
    action("mnuSkipBinary")->trigger();
    answers.push_back({QStringLiteral("1M")});
    action("mnuMaxFileSize")->trigger();

    // debug.log is excluded, pad.js goes with its folder and blob.bin is binary. a.txt and big.txt
    // add up to 3,006 bytes, shown as 2.9 KB.
    EXPECT_EQ(listed(), QStringList({"a.txt", "big.txt"}));
    // No file was over 1 MB: that count of 0 is not on the line.
    const QString expected = "2 files, 2.9 KB · Left out: 1 excluded file, 1 excluded folder, 1 binary file";
    EXPECT_EQ(settled(expected), expected);
    // Too long for the window: whole counts up to a mark, the whole line under the pointer.
    window->resize(window->minimumSize());
    // Fixing the width to the advance of a prefix that breaks inside a count forces elision there.
    // The line drops the cut count whole and ends after the last full count with an ellipsis.
    line->setFixedWidth(line->fontMetrics().horizontalAdvance("2 files, 2.9 KB · Left out: 1 excluded file, 1 ex"));
    EXPECT_EQ(line->text(), "2 files, 2.9 KB · Left out: 1 excluded file \u2026");
    EXPECT_EQ(line->toolTip(), expected);
    // Releasing the fixed width lets the line grow with the window again.
    line->setMinimumWidth(0);
    line->setMaximumWidth(QWIDGETSIZE_MAX);
    window->resize(1600, window->height()); // room for all: the whole line, no tooltip
    // The wait gives the line time to lay out at the new width before its text and tooltip are
    // read.
    EXPECT_EQ(settled(expected), expected);
    EXPECT_EQ(line->text(), expected);
    EXPECT_EQ(line->toolTip(), QString());
}

// What the person typed wrong is named in a warning; the dialog stays until it is put right or
// cancelled, and a cancel changes nothing.
TEST_F(OptionsMenu, WhatCannotBeUsedIsNamedAndTheDialogStays) {
    struct Case {
        const char* item;
        const char* bad;
        const char* box;
        const char* good;
        QString key;
        const char* stored;
        QStringList listed;
    };
    // In the accepted entries, *.log removes debug.log and blob.bin removes itself. A limit of 100
    // bytes leaves out only big.txt, and a limit of 0 leaves out every file, since all of them are
    // non-empty.
    const Case cases[] = {
        {"mnuExclude", "*.log\nsrc/[abc", "The pattern \"src/[abc\" cannot be used: \"[\" has no closing \"]\".",
         "*.log\nsrc/[abc]", Keys::ExcludePatterns, "*.log\nsrc/[abc]",
         QStringList({"a.txt", "big.txt", "blob.bin", "node_modules/left/pad.js"})},
        {"mnuExclude", "!keep.txt",
         "The pattern \"!keep.txt\" cannot be used: \"!\" (keep a file back in) is not supported; write \"\\!\" for "
         "a name that starts with \"!\".",
         "blob.bin", Keys::ExcludePatterns, "blob.bin",
         QStringList({"a.txt", "big.txt", "debug.log", "node_modules/left/pad.js"})},
        {"mnuMaxFileSize", "2X",
         "\"2X\" is not a size: write a number of bytes, or one followed by K, M or G, as in 500K or 2M.", "100",
         Keys::MaxFileSize, "100", QStringList({"a.txt", "blob.bin", "debug.log", "node_modules/left/pad.js"})},
        {"mnuMaxFileSize", "-5",
         "\"-5\" is not a size: write a number of bytes, or one followed by K, M or G, as in 500K or 2M.", "0",
         Keys::MaxFileSize, "0", QStringList()},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        // Each case runs twice: once the refused dialog is cancelled, and once it is corrected.
        for (bool putRight : {false, true}) {
            fx.ui.boxes.clear();
            fx.settings.writes.clear();
            answers.push_back({QString::fromUtf8(c.bad)});
            // Both answers go to the same dialog. The first is refused with a warning, and the
            // second answers the dialog that is still open.
            answers.push_back(putRight ? Answer{QString::fromUtf8(c.good)} : Answer{QString(), false});
            action(c.item)->trigger();

            // A refused entry gives exactly one warning; the correction adds none.
            ASSERT_EQ(fx.ui.boxes.size(), 1u);
            EXPECT_EQ(fx.ui.boxes[0].text, QString::fromUtf8(c.box));
            EXPECT_EQ(fx.ui.boxes[0].icon, Ui::Icon::Warning);
            EXPECT_EQ(offered.last(), QString::fromUtf8(c.bad)); // the same dialog, as it was left
            if (putRight) {
                EXPECT_EQ(fx.settings.values[c.key], QString::fromUtf8(c.stored));
                EXPECT_EQ(listed(), c.listed);
            } else {
                EXPECT_TRUE(fx.settings.writes.isEmpty());
                EXPECT_EQ(listed(), Everything);
                // After a cancel no size limit is in force, whichever item was cancelled.
                EXPECT_EQ(action("mnuMaxFileSize")->text(), "&Maximum File Size...");
            }
            // Back to no option for the next case.
            answers.push_back({QString()});
            action(c.item)->trigger();
        }
    }
}

TEST_F(OptionsMenu, StoredOptionsHoldFromTheFirstWalk) {
    // The stored patterns have leading and trailing blank lines, which are dropped when the dialog
    // offers them back.
    fx.settings.values[Keys::ExcludePatterns] = QStringLiteral("\nnode_modules\n*.log\n");
    fx.settings.values[Keys::SkipBinaryFiles] = QStringLiteral("1");
    fx.settings.values[Keys::MaxFileSize] = QStringLiteral("2048");
    fx.settings.values[Keys::ListingTree] = QStringLiteral("1");
    open();

    // Only a.txt is left: debug.log and node_modules are excluded, blob.bin is binary and big.txt
    // is over 2,048 bytes.
    EXPECT_EQ(listed(), QStringList({"a.txt"}));
    EXPECT_TRUE(action("mnuTree")->isChecked());
    EXPECT_TRUE(action("mnuSkipBinary")->isChecked());
    EXPECT_EQ(action("mnuMaxFileSize")->text(), "&Maximum File Size (2 KB)...");
    const QString expected =
        "1 file, 6 bytes · Left out: 1 excluded file, 1 excluded folder, 1 binary file, 1 file over 2 KB";
    EXPECT_EQ(settled(expected), expected);
    answers.push_back({QString(), false});
    action("mnuExclude")->trigger();
    // The dialog is cancelled with nothing typed, so only the offered text is checked and nothing
    // changes.
    EXPECT_EQ(offered, QStringList{"node_modules\n*.log"});
}

TEST_F(OptionsMenu, StoredValuesTheWindowWouldNotWriteReadAsNoOption) {
    // Values other than 1, 0 or a byte count are read as unset instead of being refused: there is
    // no check mark, no limit and nothing left out.
    fx.settings.values[Keys::SkipBinaryFiles] = QStringLiteral("yes");
    fx.settings.values[Keys::MaxFileSize] = QStringLiteral("lots");
    open();

    EXPECT_FALSE(action("mnuSkipBinary")->isChecked());
    EXPECT_EQ(action("mnuMaxFileSize")->text(), "&Maximum File Size...");
    EXPECT_EQ(listed(), Everything);
    EXPECT_EQ(settled("5 files, 3.0 KB"), "5 files, 3.0 KB");
}

} // namespace
