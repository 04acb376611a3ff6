/*
 * Tests removals in the main window. Files taken out of the listing by text, or left out in the
 * Listed Files view, stay out across later listings until Clear Removals. The fixture writes four
 * one-byte files in two folders, shows the window and drops the src folder, so three files are
 * listed. listed() gives the combined entries relative to the test folder, and statusLine() reads
 * the status label, preferring its tooltip when set. The status text updates later, so tests poll
 * it with WaitUntil.
 */
#include "test_files.h"
#include "wait_until.h"
#include "window/listed_files_view.h"
#include "window/main_window.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

using namespace quillory;

namespace {

// A window with two folders listed, as a person who thins what the folders give would have it.
struct RemovalsInTheWindow : ::testing::Test {
    void SetUp() override {
        for (const char* name : {"src/batch/run.cpp", "src/main.cpp", "src/batch.h", "docs/guide.md"})
            WriteTestFile(fx.dir.filePath(QLatin1String(name)), "x");
        fx.load();
        window = std::make_unique<MainWindow>(*fx.form);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), NoTimeLimit));
        // Only src is dropped, so docs/guide.md stays out until a test adds docs.
        fx.form->ListView3_OLEDragDrop({fx.dir.filePath(QStringLiteral("src"))});
    }
    void TearDown() override { window.reset(); }

    QStringList listed() const {
        QStringList names;
        for (const QString& path : fx.form->combinedEntries.texts())
            names << QDir(fx.dir.path()).relativeFilePath(path);
        return names;
    }
    QAction* action(const char* name) { return window->menuBar()->findChild<QAction*>(QLatin1String(name)); }
    // The status line's whole text once the sizes are added up.
    QString statusLine() const {
        auto* line = window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusLine"));
        // Uses the tooltip when it is set, else the label text.
        return line->toolTip().isEmpty() ? line->text() : line->toolTip();
    }

    WindowFixture fx;
    std::unique_ptr<MainWindow> window;
};

TEST_F(RemovalsInTheWindow, ARemovalStaysThroughAnOptionANewFolderAndTheFilterUntilCleared) {
    EXPECT_FALSE(action("mnuClearRemovals")->isEnabled());
    // The queued prompt answer is the text PushButton13 asks for. Every path containing "batch"
    // goes, leaving main.cpp.
    fx.ui.promptAnswers.push_back(QStringLiteral("batch"));
    fx.form->PushButton13_Click();
    ASSERT_EQ(listed(), QStringList{"src/main.cpp"});
    EXPECT_TRUE(action("mnuClearRemovals")->isEnabled());
    WaitUntil([&] { return statusLine() == QStringLiteral("1 file, 1 byte \u00b7 Removed: containing \"batch\""); });
    EXPECT_EQ(statusLine(), QStringLiteral("1 file, 1 byte \u00b7 Removed: containing \"batch\""));

    action("mnuSkipBinary")->trigger(); // an Options change lists the folders again
    EXPECT_EQ(listed(), QStringList{"src/main.cpp"});
    // Triggered a second time so Skip Binary is back as it was.
    action("mnuSkipBinary")->trigger();
    fx.form->ListView3_OLEDragDrop({fx.dir.filePath(QStringLiteral("docs"))}); // a new folder
    EXPECT_EQ(listed(), QStringList({"src/main.cpp", "docs/guide.md"}));
    fx.form->Text1->setText(QStringLiteral("cpp,h")); // the filter
    // With the filter cpp,h, docs/guide.md drops out, and the batch files stay removed.
    fx.form->Text1_Enter();
    EXPECT_EQ(listed(), QStringList{"src/main.cpp"});

    action("mnuClearRemovals")->trigger();
    // Clearing brings back batch.h and batch/run.cpp. guide.md stays out because the filter is
    // still set, so three one-byte files give 3 bytes.
    EXPECT_EQ(listed(), QStringList({"src/batch.h", "src/main.cpp", "src/batch/run.cpp"}));
    EXPECT_FALSE(action("mnuClearRemovals")->isEnabled());
    WaitUntil([&] { return statusLine() == QStringLiteral("3 files, 3 bytes"); });
    EXPECT_EQ(statusLine(), QStringLiteral("3 files, 3 bytes"));
}

// Leave Out in "Listed Files": the file stays out of every later listing, the view and the line
// follow, and Clear Removals brings it back.
TEST_F(RemovalsInTheWindow, AFileLeftOutInListedFilesStaysOut) {
    action("mnuListedFiles")->trigger();
    auto* view = fx.form->findChild<ListedFilesView*>(QStringLiteral("ListedFiles"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    auto* table = view->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->model()->rowCount(), 3);
    // Finds the row whose column 1 reads main.cpp, or -1 if none does.
    const int row = [&] {
        for (int r = 0; r < 3; ++r)
            if (table->model()->index(r, 1).data().toString() == QStringLiteral("main.cpp"))
                return r;
        return -1;
    }();
    ASSERT_GE(row, 0);
    table->selectRow(row);
    QPushButton* leaveOut = nullptr;
    // The button is found by its text, mnemonic included.
    for (QPushButton* b : view->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Leave Out"))
            leaveOut = b;
    ASSERT_NE(leaveOut, nullptr);
    leaveOut->click();

    EXPECT_EQ(listed(), QStringList({"src/batch.h", "src/batch/run.cpp"}));
    EXPECT_EQ(table->model()->rowCount(), 2); // the view follows the listing
    WaitUntil([&] { return statusLine() == QStringLiteral("2 files, 2 bytes \u00b7 Removed: 1 file left out"); });
    EXPECT_EQ(statusLine(), QStringLiteral("2 files, 2 bytes \u00b7 Removed: 1 file left out"));
    // Adding docs lists guide.md while main.cpp stays left out, which makes three rows.
    fx.form->ListView3_OLEDragDrop({fx.dir.filePath(QStringLiteral("docs"))});
    EXPECT_EQ(listed(), QStringList({"src/batch.h", "src/batch/run.cpp", "docs/guide.md"}));
    EXPECT_EQ(table->model()->rowCount(), 3);

    action("mnuClearRemovals")->trigger();
    // Clear Removals brings main.cpp back, making four rows.
    EXPECT_EQ(table->model()->rowCount(), 4);
}

} // namespace
