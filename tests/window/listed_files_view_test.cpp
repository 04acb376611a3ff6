#include "folders/combined_list.h"
#include "test_files.h"
#include "wait_until.h"
#include "window/listed_files_view.h"
#include "window/status_line.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTest>

using namespace quillory;

namespace {

// The real file system, counting the sizes asked for.
struct CountingFileSystem : PosixFileSystem {
    std::optional<qint64> fileSize(const QString& path) override {
        asked.append(path);
        return PosixFileSystem::fileSize(path);
    }
    QStringList asked;
};

// A loaded window over a small tree and the view opened on what it lists: two file-list entries
// (one of them deleted since) and a listed folder with a subfolder, a hidden file and a lock file.
struct ListedFilesViewTest : ::testing::Test {
    void SetUp() override {
        fx.fs = &countingFs;
        fx.load();
        file(QStringLiteral("notes.md"), 700);
        file(QStringLiteral("gone.txt"), 5);
        fx.form->ListView1_OLEDragDrop({path(QStringLiteral("notes.md")), path(QStringLiteral("gone.txt"))});
        file(QStringLiteral("tree/a.txt"), 1536);
        file(QStringLiteral("tree/Zed.txt"), 0);
        file(QStringLiteral("tree/.hidden"), 3);
        file(QStringLiteral("tree/~lock.txt"), 3);
        file(QStringLiteral("tree/sub/b.txt"), 1);
        fx.form->ListView3_OLEDragDrop({path(QStringLiteral("tree"))});
        ASSERT_TRUE(QFile::remove(path(QStringLiteral("gone.txt"))));
        fx.ui.boxes.clear();
    }
    void TearDown() override { view.reset(); }

    QString path(const QString& name) const { return fx.dir.filePath(name); }
    QString file(const QString& name, qsizetype bytes) const {
        return WriteTestFile(path(name), QByteArray(bytes, 'x'));
    }

    void open() {
        view = std::make_unique<ListedFilesView>(
            fx.ws(), [this](const QStringList& paths) { leftOut.append(paths.join(u'|')); }, fx.form.get());
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), NoTimeLimit));
        table = view->findChild<QTableView*>(QStringLiteral("files"));
        filter = view->findChild<QLineEdit*>(QStringLiteral("filter"));
        count = view->findChild<QLabel*>(QStringLiteral("count"));
        leaveOut = view->findChild<QPushButton*>(QStringLiteral("leaveOut"));
        close = view->findChild<QPushButton*>(QStringLiteral("close"));
        ASSERT_TRUE(table && filter && count && leaveOut && close);
    }

    // Each row as it reads: number, name, folder and size, the folder relative to the temporary one.
    QStringList rows() const {
        QStringList shown;
        const QAbstractItemModel* model = table->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            cells[2].replace(fx.dir.path(), QStringLiteral("~"));
            shown << cells.join(QStringLiteral(" | "));
        }
        return shown;
    }
    // The full paths of the rows, from what the Name and Folder columns show.
    QStringList shownPaths() const {
        QStringList paths;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            paths << table->model()->index(row, 2).data().toString() + u'/' +
                         table->model()->index(row, 1).data().toString();
        return paths;
    }
    void type(const QString& text) {
        filter->clear();
        QTest::keyClicks(filter, text);
    }
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QRect cell = table->visualRect(table->model()->index(row, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    CountingFileSystem countingFs; // outlives the window that uses it
    WindowFixture fx;
    std::unique_ptr<ListedFilesView> view;
    QStringList leftOut; // what each Leave Out handed over, paths joined by "|"
    QTableView* table = nullptr;
    QLineEdit* filter = nullptr;
    QLabel* count = nullptr;
    QPushButton* leaveOut = nullptr;
    QPushButton* close = nullptr;
};

const QStringList AllRows = {
    "1 | notes.md | ~ | 700 bytes",    "2 | gone.txt | ~ | ",
    "3 | a.txt | ~/tree | 1.5 KB",     "4 | Zed.txt | ~/tree | 0 bytes",
    "5 | b.txt | ~/tree/sub | 1 byte",
};

TEST_F(ListedFilesViewTest, ShowsEveryListedFileInTheCombinedListsOrder) {
    open();
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Listed Files"));
    EXPECT_FALSE(view->isModal());
    QStringList headers;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        headers << table->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"#", "Name", "Folder", "Size"}));
    EXPECT_EQ(filter->placeholderText(), QStringLiteral("Filter by name or folder"));
    EXPECT_EQ(filter->text(), QString());

    EXPECT_EQ(rows(), AllRows);
    EXPECT_EQ(count->text(), QStringLiteral("5 files"));
    EXPECT_EQ(leaveOut->text(), QStringLiteral("&Leave Out"));
    EXPECT_FALSE(leaveOut->isEnabled());
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
}

TEST_F(ListedFilesViewTest, TheFilterKeepsThePathsHoldingTheTextIgnoringCase) {
    open();
    struct Case {
        const char* typed;
        QStringList rows;
        const char* count;
    };
    const std::vector<Case> cases = {
        {"TREE/", {AllRows[2], AllRows[3], AllRows[4]}, "3 of 5 files"},
        {"tree/s", {AllRows[4]}, "1 of 5 files"}, // the folder counts as well as the name
        {".Md", {AllRows[0]}, "1 of 5 files"},
        {"ZED.TXT", {AllRows[3]}, "1 of 5 files"},
        {"*.txt", {}, "0 of 5 files"}, // typed text, not a pattern
        {"", AllRows, "5 files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(count->text(), QString::fromUtf8(c.count));
    }

    // Typed on letter by letter, each step narrows the last; taken back, the rows return.
    type(QStringLiteral(".t"));
    EXPECT_EQ(rows(), (QStringList{AllRows[1], AllRows[2], AllRows[3], AllRows[4]}));
    QTest::keyClicks(filter, QStringLiteral("xt"));
    EXPECT_EQ(rows(), (QStringList{AllRows[1], AllRows[2], AllRows[3], AllRows[4]}));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(filter, Qt::Key_Backspace);
    EXPECT_EQ(rows(), AllRows);
    EXPECT_EQ(count->text(), QStringLiteral("5 of 5 files"));
    QTest::keyClicks(filter, QStringLiteral("md"));
    EXPECT_EQ(rows(), QStringList{AllRows[0]});
    EXPECT_EQ(count->text(), QStringLiteral("1 of 5 files"));
}

TEST_F(ListedFilesViewTest, LeaveOutHandsTheSelectedPathsToTheWindow) {
    open();
    EXPECT_FALSE(leaveOut->isEnabled());
    click(0);
    click(2, Qt::ControlModifier);
    EXPECT_TRUE(leaveOut->isEnabled());
    QTest::mouseClick(leaveOut, Qt::LeftButton);
    EXPECT_EQ(leftOut, QStringList{path(QStringLiteral("notes.md")) + u'|' + path(QStringLiteral("tree/a.txt"))});

    // Delete on the table does the same; through the filter, the rows shown are the ones handed over.
    type(QStringLiteral("tree"));
    click(1);
    click(2, Qt::ShiftModifier);
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(leftOut.last(), path(QStringLiteral("tree/Zed.txt")) + u'|' + path(QStringLiteral("tree/sub/b.txt")));

    // Nothing selected: nothing to hand over.
    table->clearSelection();
    EXPECT_FALSE(leaveOut->isEnabled());
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(leftOut.size(), 2);
}

// The window's answer to Leave Out: the entries leave the list, which is made again, and the view
// is told once the listing has ended.
TEST_F(ListedFilesViewTest, FollowsTheListOnlyWhenToldKeepingTheFilterAndTheSelection) {
    open();
    type(QStringLiteral("TREE"));
    click(1); // Zed.txt
    click(2, Qt::ControlModifier);
    ASSERT_EQ(rows(), (QStringList{AllRows[2], AllRows[3], AllRows[4]}));

    // A file appears, another goes, a file-list entry leaves: the view waits for its call.
    file(QStringLiteral("tree/sub/c.txt"), 2048);
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("tree/a.txt"))));
    fx.form->fileEntries.removeAt(1);
    CorrelateListviewsWrapper(fx.ws());
    ASSERT_EQ(fx.form->combinedEntries.count(), 4);
    EXPECT_EQ(rows(), (QStringList{AllRows[2], AllRows[3], AllRows[4]}));

    view->listChanged();
    EXPECT_EQ(filter->text(), QStringLiteral("TREE"));
    EXPECT_EQ(rows(), QStringList({"2 | Zed.txt | ~/tree | 0 bytes", "3 | b.txt | ~/tree/sub | 1 byte",
                                   "4 | c.txt | ~/tree/sub | 2.0 KB"}));
    EXPECT_EQ(count->text(), QStringLiteral("3 of 4 files"));
    QStringList selected;
    for (const QModelIndex& index : table->selectionModel()->selectedRows(1))
        selected << index.data().toString();
    EXPECT_EQ(selected, QStringList({"Zed.txt", "b.txt"}));
    EXPECT_TRUE(leaveOut->isEnabled());

    // Closed, it reads the list when it opens again.
    view->close();
    file(QStringLiteral("tree/sub/d.txt"), 3);
    CorrelateListviewsWrapper(fx.ws());
    view->listChanged();
    view->show();
    EXPECT_EQ(rows().last(), QStringLiteral("5 | d.txt | ~/tree/sub | 3 bytes"));
    EXPECT_EQ(count->text(), QStringLiteral("4 of 5 files"));

    // Leave Out as the window answers it: the rows go, the selection with them, the keys stay on the table.
    view = std::make_unique<ListedFilesView>(
        fx.ws(),
        [this](const QStringList& paths) {
            leftOut.append(paths.join(u'|'));
            for (int position = fx.form->fileEntries.count(); position >= 1; --position)
                if (paths.contains(fx.form->fileEntries.text(position)))
                    fx.form->fileEntries.removeAt(position);
            CorrelateListviewsWrapper(fx.ws());
            view->listChanged();
        },
        fx.form.get());
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), NoTimeLimit));
    table = view->findChild<QTableView*>(QStringLiteral("files"));
    leaveOut = view->findChild<QPushButton*>(QStringLiteral("leaveOut"));
    click(0);
    QTest::mouseClick(leaveOut, Qt::LeftButton);
    EXPECT_EQ(leftOut.last(), path(QStringLiteral("gone.txt")));
    EXPECT_EQ(rows(), QStringList({"1 | Zed.txt | ~/tree | 0 bytes", "2 | b.txt | ~/tree/sub | 1 byte",
                                   "3 | c.txt | ~/tree/sub | 2.0 KB", "4 | d.txt | ~/tree/sub | 3 bytes"}));
    EXPECT_FALSE(table->selectionModel()->hasSelection());
    EXPECT_FALSE(leaveOut->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), table);
}

// What the view shows cannot drift from what is exported: a text export of names writes the same
// paths in the same order.
TEST_F(ListedFilesViewTest, TheRowsAreTheEntriesATextExportWrites) {
    fx.form->Option1->click(); // names only, full paths
    const QString target = path(QStringLiteral("out.txt"));
    fx.ui.saveAnswers.push_back(target);
    fx.form->PushButton7_Click();
    ASSERT_EQ(fx.ui.boxTexts(), QStringList{QStringLiteral("Done.")});

    // Each entry is its path over a rule of as many dashes.
    QStringList written;
    const QStringList lines = QString::fromUtf8(ReadTestFile(target)).split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (!lines[i].isEmpty() && lines[i + 1] == QString(lines[i].size(), u'-'))
            written << lines[i];

    open();
    EXPECT_EQ(shownPaths(), written);
    EXPECT_EQ(written.size(), 5);
}

// 100,000 entries open at once: the sizes asked for are those of the rows in sight, each once.
TEST_F(ListedFilesViewTest, OpensOnAHundredThousandEntriesAskingOnlyTheShownRowsSizes) {
    QStringList many;
    for (int i = 0; i < 100000; ++i)
        many << path(QStringLiteral("many/f%1.txt").arg(i));
    file(QStringLiteral("many/f0.txt"), 10);
    file(QStringLiteral("many/f99999.txt"), 2000);
    fx.form->combinedEntries.clear();
    fx.form->combinedEntries.appendMany(many);
    countingFs.asked.clear();

    open();
    EXPECT_EQ(count->text(), QStringLiteral("100,000 files"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !countingFs.asked.isEmpty(); }, NoTimeLimit));
    const int lastInSight = table->rowAt(table->viewport()->height() - 1);
    ASSERT_GT(lastInSight, 0);
    EXPECT_LE(countingFs.asked.size(), lastInSight + 1);
    EXPECT_EQ(countingFs.asked.first(), many.first());
    EXPECT_EQ(table->model()->index(0, 3).data().toString(), QStringLiteral("10 bytes"));
    EXPECT_EQ(table->model()->index(1, 3).data().toString(), QString()); // no such file

    // Drawn again, nothing is asked again; the last rows are asked for when they come in sight.
    const qsizetype asked = countingFs.asked.size();
    table->viewport()->repaint();
    EXPECT_EQ(countingFs.asked.size(), asked);
    table->scrollToBottom();
    ASSERT_TRUE(QTest::qWaitFor([&] { return countingFs.asked.contains(many.last()); }, NoTimeLimit));
    EXPECT_LE(countingFs.asked.size(), 2 * (lastInSight + 1));
    EXPECT_EQ(table->model()->index(99999, 3).data().toString(), QStringLiteral("2.0 KB"));

    type(QStringLiteral("F9999"));
    EXPECT_EQ(count->text(), QStringLiteral("11 of 100,000 files"));
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), QStringLiteral("10,000"));
    EXPECT_EQ(table->model()->index(10, 0).data().toString(), QStringLiteral("100,000"));
}

TEST_F(ListedFilesViewTest, TheKeyboardGoesFromTheFilterThroughTheTableToTheButtonsAndEscCloses) {
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), NoTimeLimit));
    EXPECT_EQ(QApplication::focusWidget(), filter);

    QStringList visited;
    const auto tab = [&] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    };
    tab();
    QTest::keyClick(table, Qt::Key_Down); // selects the second row, so Leave Out can be reached
    EXPECT_EQ(rows().value(table->selectionModel()->selectedRows().value(0).row()), AllRows[1]);
    tab();
    tab();
    tab();
    EXPECT_EQ(visited, QStringList({"files", "leaveOut", "close", "filter"}));

    // Enter in the filter box neither leaves files out nor closes the view.
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(leftOut.isEmpty());

    QTest::keyClick(filter, Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());

    // Alt+L is Leave Out, wherever the keys are.
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), NoTimeLimit));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !leftOut.isEmpty(); }, NoTimeLimit)); // the button shows itself pressed first
    EXPECT_EQ(leftOut, QStringList{path(QStringLiteral("gone.txt"))});
}

TEST(ListedFilesViewText, FolderAndCountReadAsAPersonWritesThem) {
    const std::pair<std::pair<const char*, PathStyle>, const char*> folders[] = {
        {{"/home/ann/a.txt", PathStyle::Posix}, "/home/ann"},
        {{"/a.txt", PathStyle::Posix}, "/"},
        {{"C:\\docs\\a.txt", PathStyle::Windows}, "C:\\docs"},
        {{"C:\\a.txt", PathStyle::Windows}, "C:\\"},
        {{"\\\\server\\share\\a.txt", PathStyle::Windows}, "\\\\server\\share"},
    };
    for (const auto& [in, folder] : folders)
        EXPECT_EQ(ExtractFolder(QString::fromUtf8(in.first), in.second), QString::fromUtf8(folder)) << in.first;

    struct Count {
        qsizetype shown, total;
        bool filtered;
        const char* text;
    };
    const Count counts[] = {
        {0, 0, false, "No files"},
        {1, 1, false, "1 file"},
        {1234, 1234, false, "1,234 files"},
        {0, 0, true, "No files"},
        {12, 1234, true, "12 of 1,234 files"},
        {0, 1, true, "0 of 1 file"},
        {5, 5, true, "5 of 5 files"},
    };
    for (const Count& c : counts)
        EXPECT_EQ(ListedFilesView::countText(c.shown, c.total, c.filtered), QString::fromUtf8(c.text)) << c.text;
}

} // namespace
