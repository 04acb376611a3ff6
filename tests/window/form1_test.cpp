/*
 * Tests the main form's start-up, closing, pointer, layout and keyboard behaviour through a
 * WindowFixture, whose FakeSettings map, ScriptedUi and recording shell take the place of the real
 * services. Most tests build a fresh fixture and call load() to run Form_Load. They then read the
 * widgets, the stored settings, the boxes shown and the exit codes recorded. Values written into
 * the settings map before load() play the part of an earlier run, and close() shows what the form
 * stores on the way out. A cursor file and a skin file, both built in the program folder, drive
 * the pointer and style tests.
 */
#include "test_files.h"
#include "wait_until.h"
#include "window_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

using namespace quillory;

namespace {

// A 16 x 16 cursor file with one 32-bit image and its hot spot at (5, 2).
QByteArray cursorFile() {
    // Builds a cursor file byte by byte in the little-endian icon format: a six-byte header, one
    // 16-byte directory entry, then a bitmap header, 32-bit pixels and a mask.
    QByteArray bytes;
    auto u16 = [&](int v) { bytes.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    // Two 16-bit halves, low half first, make a little-endian 32-bit value.
    auto u32 = [&](int v) { u16(v & 0xffff), u16((v >> 16) & 0xffff); };
    // The image is a 40-byte bitmap header, 16 x 16 pixels of 4 bytes each (1024) and a mask of 16
    // rows of 4 bytes (64), which gives 1128 bytes.
    const int imageSize = 40 + 16 * 16 * 4 + 16 * 4;
    // Reserved 0, type 2 for a cursor, and a count of one image.
    u16(0), u16(2), u16(1); // directory: cursor, one image
    // Width 16, height 16, no palette, then a reserved byte.
    bytes.append(char(16)).append(char(16)).append(char(0)).append(char(0));
    // In a cursor's entry the two 16-bit fields after the reserved byte hold the hot spot. The
    // image starts at offset 22, right after the 6-byte header and the 16-byte entry.
    u16(5), u16(2), u32(imageSize), u32(22); // hot spot, size, offset
    // Bitmap header: the height of 32 counts the pixel rows and the mask rows together, then one
    // plane, 32 bits a pixel, no compression and 1024 bytes of pixel data.
    u32(40), u32(16), u32(32), u16(1), u16(32), u32(0), u32(16 * 16 * 4), u32(0), u32(0), u32(0), u32(0);
    for (int i = 0; i < 16 * 16; ++i)
        u32(0xff204080);
    // The mask: 16 rows of 32 bits, all zero.
    bytes.append(QByteArray(16 * 4, '\0'));
    return bytes;
}

// With no stored settings, start-up checks the contents option, the full-path option and a "*"
// filter, and writes those choices back. The snapshot is stored, but no last-folder value is.
TEST(Form1Start, FirstStartSelectsDefaultsAndStoresThem) {
    WindowFixture fx;
    Form1& form = fx.load();
    EXPECT_TRUE(form.Option2->isChecked());
    EXPECT_FALSE(form.Option1->isChecked());
    EXPECT_TRUE(form.Option3->isChecked());
    EXPECT_FALSE(form.Option4->isChecked());
    EXPECT_EQ(form.Text1->text(), QStringLiteral("*"));
    EXPECT_EQ(fx.settings.values[QStringLiteral("Text1")], QStringLiteral("*"));
    EXPECT_EQ(fx.settings.values[QStringLiteral("Option")], QStringLiteral("2"));
    EXPECT_EQ(fx.settings.values[QStringLiteral("Option1")], QStringLiteral("3"));
    EXPECT_TRUE(fx.settings.has(QStringLiteral("Snapshot")));
    EXPECT_FALSE(fx.settings.has(QStringLiteral("LastFolderDot")));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quillory"));
    EXPECT_EQ(fx.ws().appTitle, QStringLiteral("Quillory"));
    EXPECT_TRUE(fx.ui.boxes.empty());
    EXPECT_EQ(form.fileEntries.count(), 0);
    EXPECT_EQ(form.folderEntries.count(), 0);
}

// Choices made by clicks and by setting the filter are stored at once. They survive two further
// starts, each starting from the values the previous run left.
TEST(Form1Start, ChoicesComeBackStartAfterStart) {
    FakeSettings stored;
    {
        WindowFixture fx;
        Form1& form = fx.load();
        QTest::mouseClick(form.Option1, Qt::LeftButton);
        QTest::mouseClick(form.Option4, Qt::LeftButton);
        form.Text1->setText(QStringLiteral("TXT"));
        EXPECT_EQ(fx.settings.values[QStringLiteral("Option")], QStringLiteral("1"));
        EXPECT_EQ(fx.settings.values[QStringLiteral("Option1")], QStringLiteral("4"));
        form.close();
        stored.values = fx.settings.values;
    }
    for (int start = 0; start < 2; ++start) {
        WindowFixture fx;
        fx.settings.values = stored.values;
        Form1& form = fx.load();
        EXPECT_TRUE(form.Option1->isChecked());
        EXPECT_TRUE(form.Option4->isChecked());
        EXPECT_EQ(form.Text1->text(), QStringLiteral("TXT"));
        EXPECT_FALSE(fx.ws().contentsSelected);
        EXPECT_TRUE(fx.ws().nameOnlySelected);
        EXPECT_EQ(fx.ws().filterText, QStringLiteral("txt")); // as the rebuild compares it
        stored.values = fx.settings.values;
    }
}

// "2.0" selects the same as "2", while "2.4" and "4.4" select neither, so a stored value counts
// only when it equals 2 or 4 as a number. Any other value, such as "7" or "1", falls back to
// Option1 and Option3.
TEST(Form1Start, StoredValuesSelectTheOptions) {
    struct Case {
        QString option, option1;
        bool option2Checked, option4Checked;
    };
    const Case cases[] = {
        {"1", "1", false, false}, {"2", "4", true, true},       {"7", "3", false, false},
        {"2.0", "4", true, true}, {"2.4", "4.4", false, false}, // a value that is not exactly 2 or 4
    };
    for (const Case& c : cases) {
        WindowFixture fx;
        fx.settings.values = {{"Option", c.option}, {"Option1", c.option1}, {"Text1", ""}};
        Form1& form = fx.load();
        EXPECT_EQ(form.Option2->isChecked(), c.option2Checked) << qPrintable(c.option);
        EXPECT_EQ(form.Option1->isChecked(), !c.option2Checked) << qPrintable(c.option);
        EXPECT_EQ(form.Option4->isChecked(), c.option4Checked) << qPrintable(c.option1);
        // A stored empty filter stays empty.
        EXPECT_EQ(form.Text1->text(), QString());
        EXPECT_EQ(fx.settings.values[QStringLiteral("Text1")], QString());
    }
}

// A non-numeric Option brings up a type-mismatch box titled Application Error that names the
// start-up procedure. The check it belongs to is treated as met, so Option2 stays checked and the
// later option and filter steps still run.
TEST(Form1Start, OptionThatIsNotANumberIsReportedAndStartUpGoesOn) {
    WindowFixture fx;
    fx.settings.values = {{"Option", "abc"}, {"Option1", "4"}};
    Form1& form = fx.load();
    ASSERT_EQ(fx.ui.boxes.size(), 1u);
    EXPECT_EQ(fx.ui.boxes[0].text, QStringLiteral("Type mismatch\r\nin Quillory2021/08/31.Form1.Form_Load at line "
                                                  "118\r\rPlease email screenshot of this message to "
                                                  "support@quillory.example"));
    EXPECT_EQ(fx.ui.boxes[0].title, QStringLiteral("Application Error"));
    // The failing test counts as met, and the later steps still run.
    EXPECT_TRUE(form.Option2->isChecked());
    EXPECT_TRUE(form.Option4->isChecked());
    EXPECT_EQ(form.Text1->text(), QStringLiteral("*"));
}

// The same holds for Option1: its box names its own statement, and Option4 ends up checked.
TEST(Form1Start, Option1ThatIsNotANumberIsReportedAndStartUpGoesOn) {
    struct Case {
        QString key, line;
    };
    for (const Case& c : {Case{"Option1", "124"}}) {
        WindowFixture fx;
        fx.settings.values = {{c.key, "abc"}};
        Form1& form = fx.load();
        EXPECT_EQ(fx.ui.boxTexts(),
                  QStringList{"Type mismatch\r\nin Quillory2021/08/31.Form1.Form_Load at line " + c.line +
                              "\r\rPlease email screenshot of this message to "
                              "support@quillory.example"});
        // The failing test counts as met.
        EXPECT_TRUE(form.Option4->isChecked());
        EXPECT_EQ(form.Text1->text(), QStringLiteral("*"));
    }
}

// With every settings write failing, each start-up statement that sets a control shows its own
// box. Which statements run depends on the stored options, so the two cases report different ones.
TEST(Form1Start, FailingSettingsWritesAreReportedUnderTheStartUpStatementsAndTheWindowStillLoads) {
    struct Case {
        QString option, option1;
        QStringList lines; // one box per statement that set a control
    };
    for (const Case& c : {Case{"2", "3", {"120", "128", "130"}}, Case{"1", "4", {"122", "126", "130"}}}) {
        WindowFixture fx;
        fx.settings.values = {{"Option", c.option}, {"Option1", c.option1}, {"Snapshot", "x"}};
        fx.settings.failWrites = true;
        Form1& form = fx.load();
        QStringList expected;
        for (const QString& line : c.lines)
            expected.append("The settings could not be saved\r\nin Quillory2021/08/31.Form1.Form_Load at line " + line +
                            "\r\rPlease email screenshot of this message to support@quillory.example");
        EXPECT_EQ(fx.ui.boxTexts(), expected) << qPrintable(c.option);
        EXPECT_EQ(form.Option2->isChecked(), c.option == QStringLiteral("2"));
        EXPECT_EQ(form.Text1->text(), QStringLiteral("*"));

        // After start-up the handlers report their own failures.
        QTest::mouseClick(form.Option1, Qt::LeftButton);
        // Once start-up is over, a failing write inside a click handler names that handler in its
        // box rather than Form_Load.
        EXPECT_TRUE(fx.ui.boxTexts().last().contains(QStringLiteral("Form1.Option1_Click at line 0")))
            << qPrintable(fx.ui.boxTexts().last());
    }
}

// A failing write of the folder list on close is reported under Form_QueryUnload, yet close()
// still returns true and hides the window.
TEST(Form1Close, AFailingWriteOfTheFolderListIsReportedAndTheWindowStillCloses) {
    WindowFixture fx;
    Form1& form = fx.load();
    form.show();
    form.folderEntries.append(QStringLiteral("/data/a/"));
    fx.settings.failWrites = true;
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(fx.ui.boxTexts(), QStringList{"The settings could not be saved\r\nin "
                                            "Quillory2021/08/31.Form1.Form_QueryUnload at line 102\r\rPlease email "
                                            "screenshot of this message to support@quillory.example"});
}

// Every folder entry is stored with a trailing ';', so two entries give "a;b;", and an empty list
// still stores the key with an empty value.
TEST(Form1Close, StoresEveryFolderEntryFollowedBySemicolon) {
    WindowFixture fx;
    Form1& form = fx.load();
    form.folderEntries.append(QStringLiteral("/data/a/"));
    form.folderEntries.append(QStringLiteral("/data/b/"));
    form.close();
    EXPECT_EQ(fx.settings.values[QStringLiteral("ListView3")], QStringLiteral("/data/a/;/data/b/;"));

    WindowFixture empty;
    empty.load().close();
    ASSERT_TRUE(empty.settings.has(QStringLiteral("ListView3")));
    EXPECT_EQ(empty.settings.values[QStringLiteral("ListView3")], QString());
}

// The hourglass pointer tells the form that a command is running. Then close stores the folders
// and calls the exit hook with 0, which the fixture records instead of ending the tests; an idle
// close records no exit.
TEST(Form1Close, ClosingDuringACommandEndsTheProgramAtOnceAfterStoringTheFolders) {
    WindowFixture idle;
    idle.load().close();
    EXPECT_TRUE(idle.exits.isEmpty()); // nothing runs: the event loop ends as usual

    WindowFixture fx;
    Form1& form = fx.load();
    form.folderEntries.append(QStringLiteral("/data/"));
    fx.ui.setPointer(Ui::Hourglass); // a long command is working
    form.close();
    EXPECT_EQ(fx.settings.values[QStringLiteral("ListView3")], QStringLiteral("/data/;"));
    EXPECT_EQ(fx.exits, QList<int>{0});
}

// Runs what start-up left to the event loop: the window has been shown.
void letTheWindowShow() {
    // Delivers the events posted during start-up, then lets the loop handle whatever those events
    // posted in turn, so the listing that start-up leaves for later has run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

int rebuildsSeen(const ScriptedUi& ui) {
    // Counts the hourglass switches in the pointer history, one for each rebuild these tests
    // expect.
    return static_cast<int>(std::count(ui.pointerHistory.begin(), ui.pointerHistory.end(), Ui::Hourglass));
}

TEST(Form1Start, TheStoredFolderListComesBackAndTheFilesOfItsFoldersAreListed) {
    WindowFixture fx;
    const QString a = fx.dir.filePath(QStringLiteral("a")) + u'/';
    const QString b = fx.dir.filePath(QStringLiteral("b")) + u'/';
    const QString gone = fx.dir.filePath(QStringLiteral("gone")) + u'/';
    WriteTestFile(a + "1.txt", "1");
    WriteTestFile(a + "readme.md", "not with the stored filter");
    WriteTestFile(a + "sub/2.txt", "2");
    WriteTestFile(b + "3.txt", "3");
    // A folder deleted since and a folder entered twice stay as they were entered.
    fx.settings.values = {
        {"ListView3", a + u';' + gone + u';' + a + u';' + b + u';'}, {"Text1", "txt"}, {"Snapshot", "x"}};
    Form1& form = fx.load();
    // The folder list keeps the deleted folder and the duplicate, in stored order.
    EXPECT_EQ(form.folderEntries.texts(), (QStringList{a, gone, a, b}));
    letTheWindowShow();
    // Each file appears once: the duplicate folder adds nothing, the deleted folder is skipped
    // without a box, readme.md is filtered out by "txt", and the subfolder's file is included.
    EXPECT_EQ(form.combinedEntries.texts(), (QStringList{a + "1.txt", a + "sub/2.txt", b + "3.txt"}));
    EXPECT_TRUE(fx.ui.boxes.empty());
    // All stored folders are listed in a single rebuild.
    EXPECT_EQ(rebuildsSeen(fx.ui), 1);

    // And it is stored again as it came.
    form.close();
    EXPECT_EQ(fx.settings.values[QStringLiteral("ListView3")], a + u';' + gone + u';' + a + u';' + b + u';');
}

TEST(Form1Start, ItemsAddedAfterStartUpComeAfterTheStoredFoldersWithOneRebuild) {
    WindowFixture fx;
    const QString a = fx.dir.filePath(QStringLiteral("a")) + u'/';
    const QString b = fx.dir.filePath(QStringLiteral("b")) + u'/';
    const QString single = WriteTestFile(fx.dir.filePath(QStringLiteral("single.txt")), "s");
    WriteTestFile(a + "1.txt", "1");
    WriteTestFile(b + "2.txt", "2");
    fx.settings.values = {{"ListView3", a + u';'}, {"Snapshot", "x"}};
    Form1& form = fx.load();
    // As the command line's items are added: a drop on the folder list before the window is up.
    form.ListView3_OLEDragDrop({fx.dir.filePath(QStringLiteral("b")), single});
    letTheWindowShow();
    EXPECT_EQ(form.folderEntries.texts(), (QStringList{a, b}));
    EXPECT_EQ(form.combinedEntries.texts(), (QStringList{single, a + "1.txt", b + "2.txt"}));
    // The stored folders and the dropped items share a single rebuild.
    EXPECT_EQ(rebuildsSeen(fx.ui), 1);

    // Without stored folders start-up rebuilds nothing.
    WindowFixture empty;
    empty.settings.values = {{"ListView3", ""}, {"Snapshot", "x"}};
    empty.load();
    letTheWindowShow();
    EXPECT_EQ(rebuildsSeen(empty.ui), 0);
    EXPECT_EQ(empty.form->folderEntries.count(), 0);
}

TEST(Form1Start, WebSiteIsVisitedOnlyOnADrawOfSeven) {
    struct Case {
        double random;
        bool visits;
    };
    // The cases sit on both sides of the visiting band: 0.06 and 0.0699 visit, 0.05 and 0.07 do
    // not, and neither do the ends 0.0 and 0.9999.
    for (const Case& c : {Case{0.06, true}, Case{0.0699, true}, Case{0.07, false}, Case{0.05, false}, Case{0.0, false},
                          Case{0.9999, false}}) {
        WindowFixture fx;
        fx.random = c.random;
        fx.load();
        EXPECT_EQ(fx.shell.openedUrls.size(), c.visits ? 1 : 0) << c.random;
        if (c.visits) {
            EXPECT_EQ(fx.shell.openedUrls.first(), QStringLiteral("https://www.quillory.example/"));
        }
    }
    WindowFixture configured;
    configured.random = 0.06;
    // A WebSite setting replaces the default address that is opened.
    configured.settings.values[QStringLiteral("WebSite")] = QStringLiteral("https://halvorn.example/q");
    configured.load();
    EXPECT_EQ(configured.shell.openedUrls, QStringList{QStringLiteral("https://halvorn.example/q")});
}

// Without the skin file the form keeps no style sheet. With it, the file's text becomes the style
// sheet, and the form, the frames and the option buttons fill their backgrounds while push buttons
// do not.
TEST(Form1Start, SkinIsAppliedOnlyWhenTheFileExists) {
    WindowFixture plain;
    Form1& unskinned = plain.load();
    EXPECT_TRUE(unskinned.styleSheet().isEmpty());
    EXPECT_FALSE(unskinned.autoFillBackground());

    WindowFixture fx;
    WriteTestFile(fx.programFolder() + QStringLiteral("/x/o.cjs"), "QPushButton { color: rgb(1, 2, 3); }");
    Form1& form = fx.load();
    EXPECT_EQ(form.styleSheet(), QStringLiteral("QPushButton { color: rgb(1, 2, 3); }"));
    EXPECT_TRUE(form.autoFillBackground());
    EXPECT_TRUE(form.Frame2->autoFillBackground());
    EXPECT_TRUE(form.Option1->autoFillBackground());
    EXPECT_FALSE(form.PushButton7->autoFillBackground());
    EXPECT_TRUE(fx.ui.boxes.empty());
}

TEST(Form1Pointer, HoverSetsHandOverButtonsAndArrowElsewhereButNeverReplacesTheHourglass) {
    WindowFixture fx;
    // The cursor file in the program folder is loaded at start-up as the custom hand, a bitmap
    // cursor with the hot spot the file gives.
    WriteTestFile(fx.programFolder() + QStringLiteral("/HAND-M.CUR"), cursorFile());
    Form1& form = fx.load();
    ASSERT_TRUE(form.customPointerLoaded());
    EXPECT_EQ(form.cursorFor(Ui::Custom).shape(), Qt::BitmapCursor);
    EXPECT_EQ(form.cursorFor(Ui::Custom).hotSpot(), QPoint(5, 2));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, NoTimeLimit));

    // Sends a mouse move straight to the widget, so the hover handler runs without moving the real
    // pointer.
    auto hover = [](QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    };
    for (QPushButton* b : form.findChildren<QPushButton*>()) {
        // Each widget starts from the other pointer, so a pass shows that the hover changed it.
        fx.ui.setPointer(Ui::Arrow);
        hover(b);
        EXPECT_EQ(fx.ui.pointer(), Ui::Custom) << qPrintable(b->objectName());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{form.ListView1->viewport(), form.ListView3->viewport(),
                                                      form.Frame1, form.Frame2, form.Frame3, form.Text1, &form}) {
        fx.ui.setPointer(Ui::Custom);
        hover(w);
        EXPECT_EQ(fx.ui.pointer(), Ui::Arrow) << qPrintable(w->objectName());
    }
    // While the hourglass shows, hovering over a button, a list or the form leaves it in place.
    fx.ui.setPointer(Ui::Hourglass);
    hover(form.PushButton7);
    hover(form.ListView1->viewport());
    hover(&form);
    EXPECT_EQ(fx.ui.pointer(), Ui::Hourglass);
}

TEST(Form1Pointer, ThePointerTheCommandsSetReachesTheWidgetsThroughTheRealUi) {
    WindowFixture fx;
    WriteTestFile(fx.programFolder() + QStringLiteral("/HAND-M.CUR"), cursorFile());
    // The window's own Ui, as the program runs it.
    Form1 form(Form1::Services{fx.settings,
                               fx.posixFs,
                               fx.shell,
                               fx.standInOffice,
                               fx.richText,
                               nullptr,
                               fx.programFolder(),
                               [] { return 0.5; },
                               [](int) {},
                               {}});
    // The services pass no Ui, so the form's own Ui is the one that turns pointer states into
    // widget cursors.
    form.Form_Load();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, NoTimeLimit));
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), form.PushButton7->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.PushButton7, &move);
    EXPECT_EQ(form.workspace().ui.pointer(), Ui::Custom);
    EXPECT_EQ(form.PushButton7->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(form.PushButton7->cursor().hotSpot(), QPoint(5, 2));

    // The hourglass reaches the form and its children as the wait cursor, and Arrow sets them back
    // to the arrow cursor.
    form.workspace().ui.setPointer(Ui::Hourglass);
    for (QWidget* w : std::initializer_list<QWidget*>{&form, form.PushButton7, form.ListView1, form.Text1})
        EXPECT_EQ(w->cursor().shape(), Qt::WaitCursor) << qPrintable(w->objectName());
    form.workspace().ui.setPointer(Ui::Arrow);
    EXPECT_EQ(form.ListView1->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(form.close());
}

// Without HAND-M.CUR the custom pointer falls back to the arrow cursor, while the hourglass still
// maps to the wait cursor.
TEST(Form1Pointer, WithoutTheCursorFileTheHandIsTheArrow) {
    WindowFixture fx;
    Form1& form = fx.load();
    EXPECT_FALSE(form.customPointerLoaded());
    EXPECT_EQ(form.cursorFor(Ui::Custom).shape(), Qt::ArrowCursor);
    EXPECT_EQ(form.cursorFor(Ui::Hourglass).shape(), Qt::WaitCursor);
}

TEST(Form1Layout, EveryControlStandsWhereTheDesignPutsIt) {
    WindowFixture fx;
    Form1& form = fx.load();
    // 536 x 603 pixels is both the design size and the minimum, so the window can only grow.
    EXPECT_EQ(form.size(), QSize(536, 603));
    EXPECT_EQ(form.minimumSize(), QSize(536, 603)); // the first size is the smallest

    struct Control {
        const char* name;
        const char* caption;
        int l, t, w, h;
        const char* parent;
    };
    // Positions and sizes are in design units of 15 to a pixel, so ListView1 at 120, 120, 7800 x
    // 1335 lands at 8, 8, 520 x 89. Children of a frame are placed relative to the frame.
    const Control controls[] = {
        {"ListView1", "", 120, 120, 7800, 1335, "Form1"},
        {"PushButton2", "Add File(s)", 120, 1550, 3840, 405, "Form1"},
        {"PushButton3", "Add All File(s) In Folder", 4080, 1550, 3840, 405, "Form1"},
        {"PushButton8", "Clear List", 120, 2060, 3840, 405, "Form1"},
        {"PushButton9", "Load Sample/Example Files", 4080, 2060, 3840, 405, "Form1"},
        {"PushButton13", "Remove Filenames Containing X", 120, 2570, 3840, 405, "Form1"},
        {"PushButton14", "Remove Filenames Not Cont. X", 4080, 2570, 3840, 405, "Form1"},
        {"ListView3", "", 120, 3060, 7800, 1335, "Form1"},
        {"PushButton15", "Add Folder(s)", 120, 4480, 3840, 405, "Form1"},
        {"PushButton21", "Add All Subfolders In Folder", 4080, 4480, 3840, 405, "Form1"},
        {"PushButton6", "Clear List", 120, 4990, 3840, 405, "Form1"},
        {"PushButton4", "Help", 4080, 4990, 3840, 405, "Form1"},
        {"Frame1", "Filter: Only retrieve files with this file extension:", 120, 5450, 7800, 795, "Form1"},
        {"Text1", "", 240, 300, 6255, 345, "Frame1"},
        {"PushButton12", "?", 6600, 300, 960, 345, "Frame1"},
        {"Frame2", "Content Options", 120, 6310, 3840, 1050, "Form1"},
        {"Option2", "Print filename and contents of file", 240, 300, 3330, 255, "Frame2"},
        {"Option1", "Print filename", 240, 650, 2535, 255, "Frame2"},
        {"Frame3", "Filename Options", 4080, 6310, 3840, 1050, "Form1"},
        {"Option3", "Print path and filename", 240, 300, 3015, 255, "Frame3"},
        {"Option4", "Print filename only", 240, 650, 3330, 255, "Frame3"},
        {"PushButton7", "Export To Text File", 120, 7490, 3840, 405, "Form1"},
        {"PushButton5", "Export To RTF File", 4080, 7490, 3840, 405, "Form1"},
        {"PushButton10", "Export To MS Word File", 120, 8000, 3840, 405, "Form1"},
        {"PushButton1", "Export To Excel File", 4080, 8000, 3840, 405, "Form1"},
        {"ProgressBar1", "Progress Bar", 120, 8520, 7800, 405, "Form1"},
        {"ListView2", "", 2520, 0, 1200, 525, "Form1"},
        {"RTF1", "RichTextBox1", 360, 12150, 1575, 990, "Form1"},
    };
    for (const Control& c : controls) {
        auto* w = form.findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->geometry(), QRect(c.l / 15, c.t / 15, c.w / 15, c.h / 15)) << c.name;
        EXPECT_EQ(w->parentWidget()->objectName(), QLatin1String(c.parent)) << c.name;
        QString caption;
        // The caption is read according to the widget's kind: button text without the '&', group
        // box title, progress bar format, or the text edit's plain text.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            caption = QString(b->text()).remove(u'&'); // as shown: the "&" underlines the Alt letter
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            caption = g->title();
        else if (auto* p = qobject_cast<QProgressBar*>(w))
            caption = p->format();
        else if (auto* r = qobject_cast<QTextEdit*>(w))
            caption = r->toPlainText();
        EXPECT_EQ(caption, QLatin1String(c.caption)) << c.name;
        const bool pushButton = qobject_cast<QPushButton*>(w) != nullptr;
        EXPECT_EQ(w->font().family(), QStringLiteral("Arial")) << c.name;
        EXPECT_TRUE(w->font().bold()) << c.name;
        // Push buttons use 11.25 points and every other control 9, all in bold Arial.
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), pushButton ? 11.25 : 9.0) << c.name;
    }
    // The table names all 15 push buttons, so this count catches any extra button.
    EXPECT_EQ(form.findChildren<QPushButton*>().size(), 15);

    const QString tip = QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to right "
                                       "and out of window to reveal full names.");
    EXPECT_EQ(form.ListView1->toolTip(), tip);
    EXPECT_EQ(form.ListView2->toolTip(), tip);
    EXPECT_TRUE(form.ListView3->toolTip().isEmpty());

    form.show();
    // ListView2 is hidden and RTF1 sits below the window's bottom edge, so neither is seen.
    EXPECT_FALSE(form.ListView2->isVisible());
    EXPECT_GE(form.RTF1->y(), form.height());

    EXPECT_EQ(form.ListView1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("File(s)"));
    EXPECT_EQ(form.ListView1->header()->sectionSize(0), 7000 / 15);
    EXPECT_EQ(form.ListView3->model()->columnCount(), 2);
    EXPECT_EQ(form.ListView3->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Folder(s):"));
    EXPECT_EQ(form.ListView3->model()->headerData(1, Qt::Horizontal).toString(), QString());
    EXPECT_EQ(form.ListView3->header()->sectionSize(0), 6800 / 15);
    // The second column of ListView3 has no header text and is at most one pixel wide.
    EXPECT_LE(form.ListView3->header()->sectionSize(1), 1);
}

// Each case drops exactly the last word of the name, and a name with no blank is kept whole.
TEST(ApplicationTitle, IsTheNameCutBeforeItsLastBlank) {
    const std::pair<QString, QString> cases[] = {
        {"Quillory", "Quillory"},
        {"Quillory File Lister", "Quillory File"},
        {"Quillory Listing And Printing Of Many Files Pro", "Quillory Listing And Printing Of Many"},
    };
    for (const auto& [name, title] : cases)
        EXPECT_EQ(ApplicationTitleFor(name), title) << qPrintable(name);
}

TEST(Form1Keys, OnlyTheDeleteKeyRemovesAnEntry) {
    WindowFixture fx;
    Form1& form = fx.load();
    form.fileEntries.appendMany({QStringLiteral("/a.txt"), QStringLiteral("/b.txt")});
    // select takes a 1-based position here: selecting 1 and pressing Delete removes the first
    // entry, /a.txt.
    form.fileEntries.select(1);
    // "." has the same key number as Delete's code; it must not delete.
    for (Qt::Key key : {Qt::Key_Period, Qt::Key_A, Qt::Key_Backspace}) {
        // The period press carries its text "." as a real key press would, so only the key code
        // differs from Delete.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Period ? QStringLiteral(".") : QString());
        QApplication::sendEvent(form.ListView1, &press);
    }
    EXPECT_EQ(form.fileEntries.count(), 2);
    // Delete removes the selected entry even with Shift held.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
    QApplication::sendEvent(form.ListView1, &del);
    EXPECT_EQ(form.fileEntries.texts(), QStringList{QStringLiteral("/b.txt")});
}

} // namespace

TEST(Form1Layout, MadeLargerTheListsTakeTheRoomAndTheButtonsKeepTheirPlaces) {
    WindowFixture fx;
    Form1& form = fx.load();
    form.show();
    const auto at = [&form](const char* name) { return form.findChild<QWidget*>(QLatin1String(name))->geometry(); };
    // The window grows 200 pixels wider and 300 taller. The two lists share the extra height, 150
    // each, and the paired buttons share the extra width, 100 each. Controls below the folder list
    // move down by the full 300.
    form.resize(536 + 200, 603 + 300); // 200 wider, 300 taller
    struct Control {
        const char* name;
        QRect place;
    };
    const Control controls[] = {
        {"ListView1", QRect(8, 8, 520 + 200, 89 + 150)},     // the file list: half the height
        {"PushButton2", QRect(8, 103 + 150, 256 + 100, 27)}, // under it, left: half the width
        {"PushButton3", QRect(272 + 100, 103 + 150, 256 + 100, 27)},
        {"PushButton14", QRect(272 + 100, 171 + 150, 256 + 100, 27)},
        {"ListView3", QRect(8, 204 + 150, 520 + 200, 89 + 150)}, // the folder list: the other half
        {"PushButton15", QRect(8, 298 + 300, 256 + 100, 27)},
        {"PushButton4", QRect(272 + 100, 332 + 300, 256 + 100, 27)},
        {"Frame1", QRect(8, 363 + 300, 520 + 200, 53)},
        {"Text1", QRect(16, 20, 417 + 200, 23)}, // in the frame
        {"PushButton12", QRect(440 + 200, 20, 64, 23)},
        {"Frame3", QRect(272 + 100, 420 + 300, 256 + 100, 70)},
        {"Option4", QRect(16, 43, 222, 17)}, // in the frame, where it was
        {"PushButton1", QRect(272 + 100, 533 + 300, 256 + 100, 27)},
        {"ProgressBar1", QRect(8, 568 + 300, 520 + 200, 27)},
    };
    for (const Control& c : controls)
        EXPECT_EQ(at(c.name), c.place) << c.name;
    // The column fills the wider list, so long paths show.
    EXPECT_GE(form.ListView1->header()->sectionSize(0), form.ListView1->viewport()->width());
    EXPECT_FALSE(form.RTF1->isVisible());

    // Back at the first size, every control is where the design put it.
    form.resize(536, 603);
    EXPECT_EQ(at("ListView1"), QRect(8, 8, 520, 89));
    EXPECT_EQ(at("PushButton3"), QRect(272, 103, 256, 27));
    EXPECT_EQ(at("ProgressBar1"), QRect(8, 568, 520, 27));
    EXPECT_EQ(at("PushButton12"), QRect(440, 20, 64, 23));
    // Back at the first size, the column returns to its design width of 7000 / 15 = 466 pixels.
    EXPECT_EQ(form.ListView1->header()->sectionSize(0), 7000 / 15); // no scroll bar for a column left wide
    EXPECT_EQ(form.ListView3->header()->sectionSize(0), 6800 / 15);
}

// There are twenty tab stops in reading order. Each radio group gives one stop, taken by its
// checked option, and the hidden ListView2 and RTF1 never receive focus.
TEST(Form1Keyboard, TabGoesThroughEveryVisibleControlInReadingOrderAndNeverIntoAHiddenOne) {
    WindowFixture fx;
    Form1& form = fx.load();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, NoTimeLimit));
    // The checked option of each group takes the group's one stop.
    const QStringList order = {"ListView1",    "PushButton2",  "PushButton3", "PushButton8",  "PushButton9",
                               "PushButton13", "PushButton14", "ListView3",   "PushButton15", "PushButton21",
                               "PushButton6",  "PushButton4",  "Text1",       "PushButton12", "Option2",
                               "Option3",      "PushButton7",  "PushButton5", "PushButton10", "PushButton1"};
    form.ListView1->setFocus();
    QStringList forward{QApplication::focusWidget()->objectName()};
    // order.size() presses starting from ListView1 go round all 20 stops and end back at
    // ListView1.
    for (qsizetype i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(forward, order + QStringList{"ListView1"}); // round and back to the start
    // And back the same way.
    QStringList backward;
    // Backtab walks the same stops in reverse; prepending each name rebuilds them in forward order
    // for the comparison.
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        backward.prepend(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(backward, order);
}

TEST(Form1Keyboard, AltAndTheUnderlinedLetterPressEachButton) {
    WindowFixture fx;
    Form1& form = fx.load();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, NoTimeLimit));
    const std::pair<Qt::Key, const char*> letters[] = {
        {Qt::Key_A, "PushButton2"},  {Qt::Key_I, "PushButton3"},  {Qt::Key_C, "PushButton8"},
        {Qt::Key_S, "PushButton9"},  {Qt::Key_M, "PushButton13"}, {Qt::Key_N, "PushButton14"},
        {Qt::Key_D, "PushButton15"}, {Qt::Key_U, "PushButton21"}, {Qt::Key_L, "PushButton6"},
        {Qt::Key_P, "PushButton4"},  {Qt::Key_T, "PushButton7"},  {Qt::Key_R, "PushButton5"},
        {Qt::Key_W, "PushButton10"}, {Qt::Key_X, "PushButton1"},
    };
    QList<QKeySequence> keys;
    for (const auto& [key, name] : letters) {
        auto* button = form.findChild<QPushButton*>(QLatin1String(name));
        // Each button's mnemonic, taken from the '&' in its text, must be Alt with the listed
        // letter.
        EXPECT_EQ(QKeySequence::mnemonic(button->text()), QKeySequence(Qt::ALT | key)) << name;
        keys << QKeySequence::mnemonic(button->text());
    }
    // One letter a button, none of them a menu's, and "?" has none.
    EXPECT_EQ(QSet<QKeySequence>(keys.begin(), keys.end()).size(), keys.size());
    // F, E, V, O and H are the menus' letters, so no button may use them.
    for (Qt::Key menu : {Qt::Key_F, Qt::Key_E, Qt::Key_V, Qt::Key_O, Qt::Key_H})
        EXPECT_FALSE(keys.contains(QKeySequence(Qt::ALT | menu))) << menu;
    EXPECT_TRUE(QKeySequence::mnemonic(form.PushButton12->text()).isEmpty());

    // Pressed from the keyboard, Help shows its box.
    QTest::keySequence(&form, QKeySequence(Qt::ALT | Qt::Key_P));
    // The box comes through the event loop, so the test waits for it.
    WaitUntil([&] { return fx.ui.boxes.size() == std::size_t(1); });
    EXPECT_EQ(fx.ui.boxes.size(), std::size_t(1));
    EXPECT_TRUE(fx.ui.boxes[0].text.startsWith(QStringLiteral("Questions? Please contact Team Halvorn at ")));
}
