#include "read_back.h"
#include "test_files.h"
#include "wait_until.h"
#include "window/main_window.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace quillory;

namespace {

// Stopping an export from the window: File > Stop Export (Esc), and a close while it runs.
struct ExportStop : ::testing::Test {
    void SetUp() override {
        fx.load();
        window = std::make_unique<MainWindow>(*fx.form);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), NoTimeLimit));
        fx.form->Option4->click(); // names only, so the entries are short
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
            const QString path = WriteTestFile(fx.dir.filePath(QString::fromLatin1(name)), QByteArray(name).left(1));
            fx.form->fileEntries.append(path);
            fx.form->combinedEntries.append(path);
        }
        WriteTestFile(target(), "OLD\r\n");
        fx.ui.boxes.clear();
    }
    void TearDown() override { window.reset(); }

    QString target() const { return fx.dir.filePath(QStringLiteral("out.txt")); }
    QAction* stopAction() { return window->menuBar()->findChild<QAction*>(QStringLiteral("mnuStopExport")); }
    // The first yield of entry `entry` (three yields an entry, counted from the export's start).
    void atEntry(int entry, std::function<void()> act) {
        const int start = fx.ui.yields;
        fx.ui.onYield = [=](int n) {
            if (n == start + 3 * (entry - 1) + 1)
                act();
        };
    }
    static QByteArray entry(const char* name) {
        return QByteArray(name) + "\r\n-----\r\n" + QByteArray(name).left(1) + "\r\n\r\n";
    }

    WindowFixture fx;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ExportStop, StopExportEndsAfterTheEntryBeingWrittenAndSavesTheEntriesSoFar) {
    ASSERT_NE(stopAction(), nullptr);
    EXPECT_FALSE(stopAction()->isEnabled()); // nothing to stop
    bool enabledDuring = false;
    atEntry(3, [&] {
        enabledDuring = stopAction()->isEnabled();
        // Esc in the window, as a person would press it.
        QTest::keyClick(window.get(), Qt::Key_Escape);
    });
    fx.ui.answers.push_back(Ui::Answer::Yes); // overwrite
    fx.ui.saveAnswers.push_back(target());
    fx.form->PushButton7->click();

    EXPECT_TRUE(enabledDuring);
    EXPECT_FALSE(stopAction()->isEnabled());
    // The stop came before anything of entry 3 was written: the listing ends with entry 2.
    EXPECT_EQ(ReadTestFile(target()), entry("a.txt") + entry("b.txt"));
    ASSERT_EQ(fx.ui.boxes.size(), 2u);
    EXPECT_EQ(fx.ui.boxes[1].text, QStringLiteral("Export stopped after 2 of 4 files. ") + target() +
                                       QStringLiteral(" holds the files written so far."));
    EXPECT_EQ(fx.ui.pointer(), Ui::Arrow);
    EXPECT_FALSE(fx.ws().exporting);
    EXPECT_EQ(fx.ui.progressTexts.last(), QStringLiteral("Progress Bar"));
}

// Stopped before its first entry, an export leaves the old file as it was, whatever the format.
TEST_F(ExportStop, AStopBeforeTheFirstEntryLeavesTheOldFileAsItWas) {
    const std::pair<QPushButton*, const char*> buttons[] = {{fx.form->PushButton7, "out.txt"},
                                                            {fx.form->PushButton5, "out.rtf"},
                                                            {fx.form->PushButton10, "out.docx"},
                                                            {fx.form->PushButton1, "out.xlsx"}};
    for (const auto& [button, name] : buttons) {
        SCOPED_TRACE(name);
        const QString path = WriteTestFile(fx.dir.filePath(QString::fromLatin1(name)), "OLD");
        fx.ui.boxes.clear();
        atEntry(1, [&] { stopAction()->trigger(); });
        fx.ui.answers.push_back(Ui::Answer::Yes);
        fx.ui.saveAnswers.push_back(path);
        button->click();
        EXPECT_EQ(ReadTestFile(path), QByteArray("OLD"));
        EXPECT_EQ(fx.ui.boxTexts().last(),
                  QStringLiteral("Export stopped before the first file. Nothing was written."));
    }
    EXPECT_EQ(QDir(fx.dir.path()).entryList({QStringLiteral(".*quillory*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

// A close while an export runs (the close button, Quit, SIGTERM) stops it, saves the entries
// written, then closes the window: no box in between.
TEST_F(ExportStop, ClosingTheWindowDuringAnExportSavesTheListingThenCloses) {
    bool stillShown = false;
    atEntry(2, [&] {
        window->close();
        stillShown = window->isVisible();
    });
    fx.ui.answers.push_back(Ui::Answer::Yes);
    fx.ui.saveAnswers.push_back(target());
    fx.form->PushButton7->click();

    EXPECT_TRUE(stillShown); // until the listing is saved
    EXPECT_EQ(ReadTestFile(target()), entry("a.txt"));
    EXPECT_EQ(fx.ui.boxTexts(),
              QStringList{QStringLiteral("Are you sure you wish to overwrite ") + target() + QStringLiteral(" ?")});
    WaitUntil([&] { return !window->isVisible(); });
    EXPECT_TRUE(fx.exits.isEmpty()); // closed as a close does, not ended at once
}

// The chosen target among the entries is left out: the old listing is replaced, not listed.
TEST_F(ExportStop, TheTargetInTheCombinedListIsLeftOut) {
    fx.form->combinedEntries.append(target());
    fx.ui.answers.push_back(Ui::Answer::Yes);
    fx.ui.saveAnswers.push_back(target());
    fx.form->PushButton7->click();

    EXPECT_EQ(ReadTestFile(target()), entry("a.txt") + entry("b.txt") + entry("c.txt") + entry("d.txt"));
    EXPECT_EQ(fx.ui.boxTexts().last(), QStringLiteral("Done."));
}

// Left with no entry but the target itself, an export writes nothing, as for an empty list.
TEST_F(ExportStop, AListHoldingOnlyTheTargetLeavesItAsItWas) {
    const QString rtf = WriteTestFile(fx.dir.filePath(QStringLiteral("out.rtf")), "OLD");
    fx.form->combinedEntries.clear();
    fx.form->combinedEntries.append(rtf);
    fx.ui.answers.push_back(Ui::Answer::Yes);
    fx.ui.saveAnswers.push_back(rtf);
    fx.form->PushButton5->click();

    EXPECT_EQ(ReadTestFile(rtf), QByteArray("OLD"));
    EXPECT_EQ(fx.ui.boxTexts().last(), QStringLiteral("No files added."));
}

} // namespace
