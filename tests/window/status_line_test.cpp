/*
 * Checks the text of the status line under the main window. It covers file and byte counts after
 * each change to the lists, the removals a filter pass leaves in force, the folder named while a
 * walk runs, and how StatusLine::sizeText rounds sizes. Tests wait for the line to settle, because
 * sizes are added up after the list changes.
 */
#include "test_files.h"
#include "wait_until.h"
#include "window/main_window.h"
#include "window/status_line.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStatusBar>
#include <QTest>

using namespace quillory;

namespace {

// The main window as the program shows it, with the line under the form.
struct StatusLineTest : ::testing::Test {
    void SetUp() override {
        fx.load();
        window = std::make_unique<MainWindow>(*fx.form);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), NoTimeLimit));
        line = window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusLine"));
        ASSERT_NE(line, nullptr);
    }
    void TearDown() override { window.reset(); }

    // What the line shows once the window has had time to add up the sizes.
    QString settled(const QString& expected) {
        // Only the text is compared and no tooltip is consulted, so every settled line expected
        // here must fit the window.
        WaitUntil([&] { return line->text() == expected; });
        return line->text();
    }
    QString file(const QString& name, qsizetype bytes) {
        // This writes `bytes` copies of x under the fixture folder and returns the path
        // WriteTestFile gives back.
        return WriteTestFile(fx.dir.filePath(name), QByteArray(bytes, 'x'));
    }

    WindowFixture fx;
    std::unique_ptr<MainWindow> window;
    QLabel* line = nullptr;
};

TEST_F(StatusLineTest, CountsTheFilesAnExportWouldListAndTheirSizeAfterEveryRebuild) {
    // Before any list is filled the line reads No files, not 0 files.
    EXPECT_EQ(line->text(), QStringLiteral("No files"));

    fx.form->ListView1_OLEDragDrop({file(QStringLiteral("one.txt"), 1)});
    EXPECT_EQ(settled(QStringLiteral("1 file, 1 byte")), QStringLiteral("1 file, 1 byte"));

    file(QStringLiteral("tree/a.txt"), 1000);
    file(QStringLiteral("tree/sub/b.txt"), 535);
    fx.form->ListView3_OLEDragDrop({fx.dir.filePath(QStringLiteral("tree"))});
    // one.txt is still counted: 1 + 1,000 + 535 = 1,536 bytes, shown as 1.5 KB.
    EXPECT_EQ(settled(QStringLiteral("3 files, 1.5 KB")), QStringLiteral("3 files, 1.5 KB"));

    // A thousand files and more: the count is grouped, the size in MB.
    for (int i = 0; i < 1234; ++i)
        file(QStringLiteral("many/f%1.txt").arg(i), 1024);
    fx.form->ListView3_OLEDragDrop({fx.dir.filePath(QStringLiteral("many"))});
    // The 1,234 new files of 1,024 bytes, plus the earlier three files, make 1,265,152 bytes;
    // divided by 1,048,576 that gives 1.2 MB.
    EXPECT_EQ(settled(QStringLiteral("1,237 files, 1.2 MB")), QStringLiteral("1,237 files, 1.2 MB"));

    // A file gone since it was listed counts, and adds nothing.
    fx.form->PushButton6_Click();
    QFile::remove(fx.dir.filePath(QStringLiteral("one.txt")));
    fx.form->ListView1_OLEDragDrop({file(QStringLiteral("two.txt"), 2)});
    // one.txt still counts as a file with no bytes and two.txt adds 2. After PushButton6_Click the
    // folders' files are no longer counted.
    EXPECT_EQ(settled(QStringLiteral("2 files, 2 bytes")), QStringLiteral("2 files, 2 bytes"));

    fx.form->PushButton8_Click();
    EXPECT_EQ(settled(QStringLiteral("No files")), QStringLiteral("No files"));
}

TEST_F(StatusLineTest, AFilterPassShowsWhatIsLeft) {
    file(QStringLiteral("tree/a.txt"), 10);
    file(QStringLiteral("tree/b.md"), 20);
    file(QStringLiteral("tree/c.txt"), 30);
    fx.form->ListView3_OLEDragDrop({fx.dir.filePath(QStringLiteral("tree"))});
    // 60 bytes is 10 + 20 + 30.
    ASSERT_EQ(settled(QStringLiteral("3 files, 60 bytes")), QStringLiteral("3 files, 60 bytes"));

    fx.ui.promptAnswers.push_back(QStringLiteral(".MD"));
    fx.form->PushButton13_Click();
    // The line names the removals that stay in force for the folders' files.
    const QString one = QStringLiteral("2 files, 40 bytes \u00b7 Removed: containing \".MD\"");
    // b.md is removed even though the pattern is upper case, which leaves 10 + 30 bytes.
    EXPECT_EQ(settled(one), one);

    fx.ui.promptAnswers.push_back(QStringLiteral("/a."));
    fx.form->PushButton14_Click();
    // Only paths containing /a. are kept, so c.txt goes too; both removals are named, in the order
    // they were made.
    const QString two = QStringLiteral("1 file, 10 bytes \u00b7 Removed: containing \".MD\", not containing \"/a.\"");
    EXPECT_EQ(settled(two), two);
}

TEST_F(StatusLineTest, DuringAWalkItNamesTheFolderBeingRead) {
    const QString tree = fx.dir.filePath(QStringLiteral("tree"));
    file(QStringLiteral("tree/one/a.txt"), 4);
    file(QStringLiteral("tree/two/b.txt"), 4);
    QStringList seen;
    // onYield is called during the walk, so it is the only chance to read the line before the walk
    // returns.
    fx.ui.onYield = [&](int) { seen.append(line->text()); };
    fx.form->ListView3_OLEDragDrop({tree});
    fx.ui.onYield = nullptr;

    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), QStringLiteral("Reading ") + tree + QStringLiteral("..."));
    for (const QString& text : seen)
        EXPECT_TRUE(text.startsWith(QStringLiteral("Reading ") + tree)) << qPrintable(text);
    EXPECT_EQ(settled(QStringLiteral("2 files, 8 bytes")), QStringLiteral("2 files, 8 bytes"));

    // A name longer than the line gives way at its start, so the folder being read shows; the
    // window keeps its size.
    const QSize size = window->size();
    QString deep = tree;
    for (int i = 0; i < 6; ++i)
        deep += QStringLiteral("/folder-with-a-long-name-%1").arg(i);
    QDir().mkpath(deep);
    fx.form->PushButton6_Click();
    seen.clear();
    QTest::qWait(150); // the line names a folder at most every tenth of a second
    QString firstTip;
    fx.ui.onYield = [&](int) {
        if (seen.isEmpty())
            firstTip = line->toolTip();
        seen.append(line->text());
    };
    fx.form->ListView3_OLEDragDrop({deep});
    fx.ui.onYield = nullptr;
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.first().startsWith(QStringLiteral("Reading \u2026"))) << qPrintable(seen.first());
    // The tooltip holds the full text even while the line shows the elided one.
    EXPECT_EQ(firstTip, QStringLiteral("Reading ") + deep + QStringLiteral("..."));
    EXPECT_TRUE(seen.first().endsWith(QStringLiteral("name-5..."))) << qPrintable(seen.first());
    EXPECT_TRUE(seen.first().contains(QChar(0x2026))) << qPrintable(seen.first());
    EXPECT_LE(line->fontMetrics().horizontalAdvance(seen.first()), line->contentsRect().width());
    EXPECT_EQ(window->size(), size);
}

TEST(StatusLineText, SizesRoundToOneDecimalInTheUnitThatReadsBest) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 bytes"},        {1, "1 byte"},
        {1023, "1,023 bytes"}, {1024, "1.0 KB"},
        {1536, "1.5 KB"},      {1048524, "1,023.9 KB"},
        {1048525, "1.0 MB"}, // 1023.95 KB is no "1,024.0 KB"
        {59454259, "56.7 MB"}, {5LL * 1024 * 1024 * 1024, "5.0 GB"},
    };
    // 59,454,259 / 1,048,576 is 56.70, and 5 GiB is exactly 5.0 GB; each unit is 1,024 of the one
    // below it.
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(StatusLine::sizeText(bytes), QString::fromLatin1(text)) << bytes;
}

} // namespace
