/*
 * Exercises the folder-list commands of Form1 against an in-memory POSIX tree, driven through
 * WindowFixture's scripted UI. Each test queues chooser answers in folderAnswers, sets the pointer
 * to mark a command as busy, or hooks onYield to act in the middle of a rebuild. It then calls a
 * button, list-view or drop handler and compares the folder, file and combined lists as text. The
 * combined list is always rebuilt from the other two lists, so a test empties it first when it
 * needs to see whether a rebuild happened. RestoreFolderList is checked apart from the window,
 * through a WorkspaceFixture.
 */
#include "folders/combined_list.h"
#include "folders/folder_list.h"
#include "memory_file_system.h"
#include "window_fixture.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

using namespace quillory;

namespace {

class FolderListCommands : public ::testing::Test {
protected:
    // The five files give a tree three levels deep plus one file at the root, enough to tell
    // breadth-first order and overlap apart. The start folder setting is the folder the chooser is
    // expected to open at. Boxes shown while loading are cleared so each test sees only its own.
    void SetUp() override {
        memoryFs.addFile(QStringLiteral("/data/a.txt"));
        memoryFs.addFile(QStringLiteral("/data/one/b.txt"));
        memoryFs.addFile(QStringLiteral("/data/one/deep/c.txt"));
        memoryFs.addFile(QStringLiteral("/data/two/d.txt"));
        memoryFs.addFile(QStringLiteral("/top.txt"));
        fx.fs = &memoryFs;
        fx.settings.values[Keys::LastFolderDot] = QStringLiteral("/start");
        fx.load();
        fx.ui.boxes.clear();
    }
    Form1& form() { return *fx.form; }
    // The helpers read each list's entry texts in display order, which is what every assertion
    // compares.
    QStringList folders() const { return fx.form->folderEntries.texts(); }
    QStringList files() const { return fx.form->fileEntries.texts(); }
    QStringList combined() const { return fx.form->combinedEntries.texts(); }

    MemoryFileSystem memoryFs{u'/'};
    WindowFixture fx;
};

TEST_F(FolderListCommands, AddFolderEntersTheChosenFolderWithOneSeparatorAndRebuilds) {
    // Answers are taken in order, one per chooser: "/data/one" gains a single trailing "/", and
    // "/" stays as it is rather than becoming "//".
    fx.ui.folderAnswers = {QStringLiteral("/data/one"), QStringLiteral("/")};
    form().PushButton15_Click();
    EXPECT_EQ(folders(), QStringList({QStringLiteral("/data/one/")}));
    // Adding one folder still lists files from its subfolders, because the rebuild walks each
    // entry's whole tree.
    EXPECT_EQ(combined(), QStringList({QStringLiteral("/data/one/b.txt"), QStringLiteral("/data/one/deep/c.txt")}));
    ASSERT_EQ(fx.ui.dialogs.size(), 1u);
    EXPECT_EQ(fx.ui.dialogs[0].kind, QStringLiteral("folder"));
    EXPECT_EQ(fx.ui.dialogs[0].title, QStringLiteral("Please select folder:"));
    // Only one chooser has been opened at this point, because the second answer is consumed by the
    // second click.
    EXPECT_EQ(fx.ui.dialogs[0].filterOrStart, QStringLiteral("/start"));

    form().PushButton15_Click();
    EXPECT_EQ(folders(), QStringList({QStringLiteral("/data/one/"), QStringLiteral("/")}));
    // The root's tree, breadth-first, without the files the first entry already gave.
    EXPECT_EQ(combined(), QStringList({QStringLiteral("/data/one/b.txt"), QStringLiteral("/data/one/deep/c.txt"),
                                       QStringLiteral("/top.txt"), QStringLiteral("/data/a.txt"),
                                       QStringLiteral("/data/two/d.txt")}));
    // Once the command finishes, the pointer is back to Arrow and no message box has been shown.
    EXPECT_EQ(fx.ui.pointer(), Ui::Arrow);
    EXPECT_TRUE(fx.ui.boxes.empty());
}

// An empty answer stands for a cancelled chooser. Both add commands leave the folder list empty,
// yet the combined list is rebuilt from the file list each time.
TEST_F(FolderListCommands, CancellingTheChooserChangesNothingButStillRebuilds) {
    form().fileEntries.append(QStringLiteral("/top.txt"));
    for (auto click : {&Form1::PushButton15_Click, &Form1::PushButton21_Click}) {
        form().combinedEntries.clear();
        fx.ui.folderAnswers = {QString()};
        (form().*click)();
        EXPECT_TRUE(folders().isEmpty());
        EXPECT_EQ(combined(), QStringList({QStringLiteral("/top.txt")}));
    }
}

// The new entries come breadth-first: /data/ first, then its two children, then the grandchild.
// The /data/ tree already covers every file the deeper entries would add, so the rebuild lists
// each of the four files only once.
TEST_F(FolderListCommands, AddAllSubfoldersEntersTheTreeAndTheRebuildListsEachFileOnce) {
    fx.ui.folderAnswers = {QStringLiteral("/data")};
    form().PushButton21_Click();
    EXPECT_EQ(folders(), QStringList({QStringLiteral("/data/"), QStringLiteral("/data/one/"),
                                      QStringLiteral("/data/two/"), QStringLiteral("/data/one/deep/")}));
    EXPECT_EQ(combined(), QStringList({QStringLiteral("/data/a.txt"), QStringLiteral("/data/one/b.txt"),
                                       QStringLiteral("/data/two/d.txt"), QStringLiteral("/data/one/deep/c.txt")}));
}

// Entries below the root are joined with one separator, so "/data/" is listed and not "//data/".
TEST_F(FolderListCommands, AddAllSubfoldersOfTheRootUsesSingleSeparators) {
    fx.ui.folderAnswers = {QStringLiteral("/")};
    form().PushButton21_Click();
    EXPECT_EQ(folders(), QStringList({QStringLiteral("/"), QStringLiteral("/data/"), QStringLiteral("/data/one/"),
                                      QStringLiteral("/data/two/"), QStringLiteral("/data/one/deep/")}));
}

// Clearing works even while the pointer shows the Hourglass, unlike the removal commands below.
// The rebuild afterwards leaves only the file-list entry.
TEST_F(FolderListCommands, ClearListEmptiesTheFolderListEvenWhenBusy) {
    form().folderEntries.appendMany({QStringLiteral("/data/"), QStringLiteral("/data/two/")});
    form().fileEntries.append(QStringLiteral("/top.txt"));
    fx.ui.setPointer(Ui::Hourglass);
    form().PushButton6_Click();
    EXPECT_TRUE(folders().isEmpty());
    EXPECT_EQ(combined(), QStringList({QStringLiteral("/top.txt")}));
}

// select(1) picks the first entry, so a removal leaves only "/data/two/". Key code 46 removes the
// same way a double-click does; key code 45 neither removes nor rebuilds, so the combined list
// stays empty.
TEST_F(FolderListCommands, DoubleClickAndDeleteRemoveTheSelectedEntryAndRebuild) {
    const QStringList entries = {QStringLiteral("/data/one/"), QStringLiteral("/data/two/")};
    struct Case {
        std::function<void(Form1&)> act;
        bool removes;
    };
    const std::vector<Case> cases = {
        {[](Form1& f) { f.ListView3_DblClick(); }, true},
        {[](Form1& f) { f.ListView3_KeyDown(46); }, true},
        {[](Form1& f) { f.ListView3_KeyDown(45); }, false}, // Insert does nothing
    };
    // Each case starts again from the same two entries and an empty combined list.
    for (const Case& c : cases) {
        form().folderEntries.clear();
        form().folderEntries.appendMany(entries);
        form().combinedEntries.clear();
        form().folderEntries.select(1);
        c.act(form());
        if (c.removes) {
            EXPECT_EQ(folders(), QStringList({QStringLiteral("/data/two/")}));
            EXPECT_EQ(combined(), QStringList({QStringLiteral("/data/two/d.txt")}));
        } else {
            EXPECT_EQ(folders(), entries);
            EXPECT_TRUE(combined().isEmpty());
        }
    }
}

// With nothing selected, a double-click removes nothing but still rebuilds. Once the Hourglass is
// showing, neither Delete nor a double-click removes anything, and neither one rebuilds.
TEST_F(FolderListCommands, RemovalWithoutSelectionStillRebuildsButWhileBusyDoesNothing) {
    form().folderEntries.append(QStringLiteral("/data/two/"));
    form().ListView3_DblClick();
    EXPECT_EQ(folders(), QStringList({QStringLiteral("/data/two/")}));
    EXPECT_EQ(combined(), QStringList({QStringLiteral("/data/two/d.txt")}));

    form().folderEntries.select(1);
    form().combinedEntries.clear();
    fx.ui.setPointer(Ui::Hourglass);
    form().ListView3_KeyDown(46);
    form().ListView3_DblClick();
    EXPECT_EQ(folders(), QStringList({QStringLiteral("/data/two/")}));
    EXPECT_TRUE(combined().isEmpty());
}

// onYield fires from inside the rebuild. On its first yield, Delete is pressed on the selected
// entry. The entry survives, and the rebuild completes with all four files of the /data tree.
TEST_F(FolderListCommands, DeleteDuringARebuildRemovesNothing) {
    form().folderEntries.append(QStringLiteral("/data/"));
    form().folderEntries.select(1);
    fx.ui.onYield = [&](int n) {
        if (n == 1)
            form().ListView3_KeyDown(46);
    };
    CorrelateListviewsWrapper(fx.ws());
    EXPECT_EQ(folders(), QStringList({QStringLiteral("/data/")}));
    EXPECT_EQ(combined().size(), 4);
}

// Folders go to the folder list whether or not they end in "/", and each gets exactly one trailing
// separator. Existing files go to the file list. In the combined list, file-list entries come
// before the files found through the folders.
TEST_F(FolderListCommands, DropPutsFoldersInTheFolderListAndFilesInTheFileList) {
    form().ListView3_OLEDragDrop({QStringLiteral("/data/one"), QStringLiteral("/top.txt"), QStringLiteral("/data/two/"),
                                  QStringLiteral("/vanished.txt")});
    EXPECT_EQ(folders(), QStringList({QStringLiteral("/data/one/"), QStringLiteral("/data/two/")}));
    // A path that vanished since the drag began is skipped, as a drop on the file list skips it.
    EXPECT_EQ(files(), QStringList({QStringLiteral("/top.txt")}));
    EXPECT_EQ(combined(), QStringList({QStringLiteral("/top.txt"), QStringLiteral("/data/one/b.txt"),
                                       QStringLiteral("/data/one/deep/c.txt"), QStringLiteral("/data/two/d.txt")}));
}

// The window started with a folder the stored list already holds, or a folder dropped twice.
TEST_F(FolderListCommands, DropOfAFolderAlreadyListedDoesNotListItTwice) {
    form().folderEntries.append(QStringLiteral("/data/one/"));
    form().ListView3_OLEDragDrop(
        {QStringLiteral("/data/one"), QStringLiteral("/data/two/"), QStringLiteral("/data/two")});
    EXPECT_EQ(folders(), QStringList({QStringLiteral("/data/one/"), QStringLiteral("/data/two/")}));
    EXPECT_EQ(combined(), QStringList({QStringLiteral("/data/one/b.txt"), QStringLiteral("/data/one/deep/c.txt"),
                                       QStringLiteral("/data/two/d.txt")}));
}

// Only local-file URLs are accepted. Plain text that names a file, and a web URL, are both
// refused.
TEST_F(FolderListCommands, DragOverAcceptsOnlyFilesAndFolders) {
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/a.txt"))});
    QMimeData text;
    text.setText(QStringLiteral("/data/a.txt"));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://www.quillory.example/"))});
    EXPECT_TRUE(form().ListView3_OLEDragOver(&files));
    EXPECT_FALSE(form().ListView3_OLEDragOver(&text));
    EXPECT_FALSE(form().ListView3_OLEDragOver(&web));
}

// When the pointer already shows the Hourglass, a command leaves it that way rather than setting
// Arrow, and that command still counts as busy.
TEST_F(FolderListCommands, ACommandRunFromAnotherBusyCommandsYieldLeavesItsHourglass) {
    // "Add Folder(s)" and "Add All Subfolders In Folder" clicked while a filter pass is working.
    for (auto click : {&Form1::PushButton15_Click, &Form1::PushButton21_Click}) {
        fx.ui.setPointer(Ui::Hourglass);
        fx.ui.folderAnswers = {QStringLiteral("/data/two")};
        (form().*click)();
        EXPECT_EQ(fx.ui.pointer(), Ui::Hourglass);
        // While that pass still works, a double-click removes nothing.
        form().folderEntries.select(1);
        form().ListView3_DblClick();
        // The double-click removes nothing, so the folder just added stays first in the list.
        EXPECT_EQ(folders().first(), QStringLiteral("/data/two/"));
    }
    // Starting from Arrow, the same click ends with Arrow again.
    fx.ui.setPointer(Ui::Arrow);
    fx.ui.folderAnswers = {QStringLiteral("/data/one")};
    form().PushButton15_Click();
    EXPECT_EQ(fx.ui.pointer(), Ui::Arrow);
}

// Four entries are built so that the rebuild has several folders to yield between.
TEST_F(FolderListCommands, ClearingTheFolderListDuringARebuildEndsItQuietly) {
    fx.ui.folderAnswers = {QStringLiteral("/data")};
    form().PushButton21_Click(); // /data/, /data/one/, /data/two/, /data/one/deep/
    ASSERT_EQ(folders().size(), 4);
    bool cleared = false;
    // cleared makes sure the clear runs on the first yield only. The rebuild then stops without
    // listing anything and without showing a box.
    fx.ui.onYield = [&](int) {
        if (!cleared) {
            cleared = true;
            form().PushButton6_Click(); // its own rebuild waits for this one
        }
    };
    CorrelateListviewsWrapper(fx.ws());
    // The hook is reset so that any yield after this point cannot call back into the form.
    fx.ui.onYield = nullptr;
    EXPECT_TRUE(folders().isEmpty());
    EXPECT_TRUE(combined().isEmpty());
    EXPECT_TRUE(fx.ui.boxes.empty()) << qPrintable(fx.ui.boxTexts().join(u'\n'));
}

// Stored entries are split on ";". A trailing ";" is optional, spaces inside a path are kept, and
// an empty piece is dropped. The rebuild is not run, so the combined list stays empty.
TEST(RestoreFolderList, TakesTheStoredEntriesAsTheyWereEnteredAndRebuildsNothing) {
    const std::pair<const char*, QStringList> cases[] = {
        {"", {}},
        {"/a/;", {"/a/"}},
        // Repeats and folders gone since stay, as the folder-list commands leave them.
        {"/a/;/gone/;/a/;", {"/a/", "/gone/", "/a/"}},
        {"/a b/;/c/", {"/a b/", "/c/"}},
        {"/a/;;/b/;", {"/a/", "/b/"}}, // an empty piece edited in by hand is no folder
    };
    for (const auto& [stored, expected] : cases) {
        // Each case gets a fresh fixture, so no entries carry over from the case before.
        WorkspaceFixture f(PathStyle::Posix);
        f.fs.addFile(QStringLiteral("/a/x.txt"));
        f.settings.values[Keys::ListView3] = QString::fromUtf8(stored);
        RestoreFolderList(f.ws);
        EXPECT_EQ(f.folders.texts(), expected) << stored;
        EXPECT_EQ(f.combined.count(), 0) << stored;
    }
}

} // namespace
