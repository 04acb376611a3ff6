/*
 * Tests CorrelateListviewsWrapper, which rebuilds the combined list from the file list plus files
 * found by walking each folder entry. RebuildTest seeds a fake file system with files, attributes,
 * contents and failures. Each test then sets the workspace's lists, filter text and selection
 * before a rebuild, and reads back the combined list, skip counters, boxes and pointer history.
 * The expected lists show that the file list entries come first, verbatim, followed by the walked
 * files, ordered without regard to letter case, with a folder's own files before its subfolders.
 */
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

struct RebuildTest : ::testing::Test, WorkspaceFixture {
    RebuildTest() {
        fs.addFile(QStringLiteral("C:\\Data\\a.txt"));
        fs.addFile(QStringLiteral("C:\\Data\\B.Txt"));
        fs.addFile(QStringLiteral("C:\\Data\\a.txt.bak"));
        fs.addFile(QStringLiteral("C:\\Data\\README"));
        fs.addFile(QStringLiteral("C:\\Data\\~lock.txt"));
        // The expected lists show that the file added with 34 is never taken, while those added
        // with 2 and 35 are.
        fs.addFile(QStringLiteral("C:\\Data\\hidden34.txt"), 34);
        fs.addFile(QStringLiteral("C:\\Data\\hidden2.txt"), 2);
        fs.addFile(QStringLiteral("C:\\Data\\hidden35.txt"), 35);
        fs.addFile(QStringLiteral("C:\\Data\\Sub\\c.txt"));
        fs.addFile(QStringLiteral("C:\\Data\\Sub\\d.doc"));
    }
    QStringList rebuild() {
        CorrelateListviewsWrapper(ws);
        // Returns only the combined list. Tests that need counters or boxes read ws and ui
        // directly after calling this.
        return combined.texts();
    }
};

TEST_F(RebuildTest, WithoutFoldersTheCombinedListIsTheFileList) {
    const QStringList entries = {QStringLiteral("C:\\Data\\a.txt"), QStringLiteral("C:\\x\\\\y.txt"),
                                 QStringLiteral("C:\\Data\\a.txt")};
    files.appendMany(entries);
    combined.append(QStringLiteral("stale"));
    // The stale entry is gone, and duplicates and the doubled backslash stay exactly as in the
    // file list.
    EXPECT_EQ(rebuild(), entries);
    EXPECT_EQ(ui.pointerHistory, std::vector<int>({Ui::Hourglass, Ui::Arrow}));
}

TEST_F(RebuildTest, FilterDecidesWhichFilesOfTheFolderTreeAreTaken) {
    struct Case {
        QString filter;
        QStringList taken;
    };
    // The filter is compared to the last extension without letter case, and "*" takes everything.
    // A leading dot, a list, a leading space or an empty filter matches nothing, and a.txt.bak is
    // taken only by "*".
    const std::vector<Case> cases = {
        {QStringLiteral("*"),
         {QStringLiteral("C:\\Data\\a.txt"), QStringLiteral("C:\\Data\\a.txt.bak"), QStringLiteral("C:\\Data\\B.Txt"),
          QStringLiteral("C:\\Data\\hidden2.txt"), QStringLiteral("C:\\Data\\hidden35.txt"),
          QStringLiteral("C:\\Data\\README"), QStringLiteral("C:\\Data\\Sub\\c.txt"),
          QStringLiteral("C:\\Data\\Sub\\d.doc")}},
        {QStringLiteral("TXT"),
         {QStringLiteral("C:\\Data\\a.txt"), QStringLiteral("C:\\Data\\B.Txt"), QStringLiteral("C:\\Data\\hidden2.txt"),
          QStringLiteral("C:\\Data\\hidden35.txt"), QStringLiteral("C:\\Data\\Sub\\c.txt")}},
        {QStringLiteral("doc"), {QStringLiteral("C:\\Data\\Sub\\d.doc")}},
        {QStringLiteral(".txt"), {}},
        {QStringLiteral("txt;doc"), {}},
        {QStringLiteral(" txt"), {}},
        {QString(), {}},
    };
    files.append(QStringLiteral("C:\\Other\\kept.bin"));
    folders.append(QStringLiteral("C:\\Data\\"));
    for (const Case& c : cases) {
        ws.filterText = c.filter;
        EXPECT_EQ(rebuild(), QStringList{QStringLiteral("C:\\Other\\kept.bin")} + c.taken) << qPrintable(c.filter);
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(RebuildTest, AFolderWithADotGivesItsPlainFilesThatFolderPartAsExtension) {
    fs.addFile(QStringLiteral("C:\\my.dir\\README"));
    folders.append(QStringLiteral("C:\\my.dir\\"));
    ws.filterText = QStringLiteral("txt");
    // README has no dot of its own, so with "txt" it is not taken; only "*" brings it in.
    EXPECT_TRUE(rebuild().isEmpty());
    ws.filterText = QStringLiteral("*");
    EXPECT_EQ(rebuild(), QStringList({QStringLiteral("C:\\my.dir\\README")}));
}

TEST_F(RebuildTest, EditingTheFilterChangesNothingUntilTheNextRebuild) {
    folders.append(QStringLiteral("C:\\Data\\Sub\\"));
    const QStringList all = rebuild();
    ws.filterText = QStringLiteral("doc");
    // Changing filterText alone leaves the combined list from the previous rebuild untouched.
    EXPECT_EQ(combined.texts(), all);
    EXPECT_EQ(rebuild(), QStringList({QStringLiteral("C:\\Data\\Sub\\d.doc")}));
}

TEST_F(RebuildTest, AFileUnderSeveralFolderEntriesIsListedOnceButFileListRepeatsStay) {
    fs.addFile(QStringLiteral("C:\\Else\\e.txt"));
    files.appendMany({QStringLiteral("C:\\Data\\Sub\\c.txt"), QStringLiteral("C:\\Data\\Sub\\c.txt")});
    folders.appendMany(
        {QStringLiteral("C:\\Data\\Sub\\"), QStringLiteral("C:\\Else\\"), QStringLiteral("C:\\Data\\Sub\\")});
    // Both file list copies of c.txt stay, and the walk adds c.txt once more even though Sub is
    // listed twice. Walked files are merged among themselves but not against the file list.
    EXPECT_EQ(rebuild(), QStringList({QStringLiteral("C:\\Data\\Sub\\c.txt"), QStringLiteral("C:\\Data\\Sub\\c.txt"),
                                      QStringLiteral("C:\\Data\\Sub\\c.txt"), QStringLiteral("C:\\Data\\Sub\\d.doc"),
                                      QStringLiteral("C:\\Else\\e.txt")}));
}

TEST_F(RebuildTest, EntriesThatAreNoLongerFoldersAreSkippedSilentlyAndStay) {
    folders.appendMany({QStringLiteral("C:\\Gone\\"), QString(), QStringLiteral("C:\\Data\\README"),
                        QStringLiteral("C:\\Data\\Sub\\")});
    EXPECT_EQ(rebuild(), QStringList({QStringLiteral("C:\\Data\\Sub\\c.txt"), QStringLiteral("C:\\Data\\Sub\\d.doc")}));
    // Missing, empty and file entries are skipped without a box, and all four entries stay in the
    // folder list.
    EXPECT_EQ(folders.count(), 4);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(RebuildTest, AFailingAttributeQueryShowsTheRebuildsBoxAndKeepsTheFile) {
    fs.failAttributes(QStringLiteral("C:\\Data\\Sub\\\\d.doc"), 70, QStringLiteral("Permission denied"));
    folders.append(QStringLiteral("C:\\Data\\Sub\\"));
    // A "Permission denied" failure on reading attributes shows the error box but keeps d.doc.
    EXPECT_EQ(rebuild(), QStringList({QStringLiteral("C:\\Data\\Sub\\c.txt"), QStringLiteral("C:\\Data\\Sub\\d.doc")}));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(ui.boxes[0].text,
              QStringLiteral("Permission denied\r\nin Quillory2021/08/31.Main.CorrelateListviewsWrapper "
                             "at line 142\r\rPlease email screenshot of this message to "
                             "support@quillory.example"));
}

TEST_F(RebuildTest, AFileGoneWhenItsAttributesAreReadIsLeftOutWithoutABox) {
    fs.failAttributes(QStringLiteral("C:\\Data\\Sub\\\\d.doc"), 76, QStringLiteral("Path not found"));
    folders.append(QStringLiteral("C:\\Data\\Sub\\"));
    // A "Path not found" failure drops the file instead, and shows no box.
    EXPECT_EQ(rebuild(), QStringList({QStringLiteral("C:\\Data\\Sub\\c.txt")}));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(RebuildTest, AFolderThatCannotBeListedLosesItsFilesButTheEntryStays) {
    fs.failSubfolders(QStringLiteral("C:\\Data\\Sub\\"), 70);
    folders.append(QStringLiteral("C:\\Data\\"));
    ws.filterText = QStringLiteral("doc");
    // Only Sub holds a .doc, so with the "doc" filter the unlistable Sub leaves the result empty
    // and shows no box.
    EXPECT_TRUE(rebuild().isEmpty());
    EXPECT_EQ(folders.texts(), QStringList({QStringLiteral("C:\\Data\\")}));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(RebuildTest, ARebuildAskedForDuringTheWalkRunsOnceAfterIt) {
    folders.append(QStringLiteral("C:\\Data\\Sub\\"));
    int rebuildsAsked = 0;
    // The first three yields each clear the folders and ask for a rebuild while the walk is
    // running.
    ui.onYield = [&](int) {
        if (rebuildsAsked++ < 3) {
            folders.clear();
            CorrelateListviewsWrapper(ws);
        }
    };
    // The first walk finishes with what it had; the one asked for meanwhile follows and sees
    // the emptied folder list.
    CorrelateListviewsWrapper(ws);
    EXPECT_TRUE(combined.texts().isEmpty());
    // Three requests made during the walk lead to just one more run, shown by exactly two
    // hourglass-then-arrow cycles.
    EXPECT_EQ(ui.pointerHistory, std::vector<int>({Ui::Hourglass, Ui::Arrow, Ui::Hourglass, Ui::Arrow}));
}

TEST_F(RebuildTest, TheSelectionTakesSeveralExtensionsAndLeavesOutBinaryAndLargeFilesCountingThem) {
    fs.addFile(QStringLiteral("C:\\Data\\Sub\\e.md"), 0x20, "# notes\n");
    fs.addFile(QStringLiteral("C:\\Data\\Sub\\image.txt"), 0x20, QByteArray("GIF89a\0\0", 8));
    fs.addFile(QStringLiteral("C:\\Data\\Sub\\big.txt"), 0x20, QByteArray(3000, 'x'));
    folders.append(QStringLiteral("C:\\Data\\Sub\\"));
    struct Case {
        QStringList extensions;
        bool skipBinary;
        // −1 means no size limit; a file exactly at maxSize is kept, as the 2999 and 3000 cases
        // show.
        qint64 maxSize;
        QStringList taken;
        WalkSkipped skipped;
    };
    const QString big = QStringLiteral("C:\\Data\\Sub\\big.txt");
    const QString c = QStringLiteral("C:\\Data\\Sub\\c.txt");
    const QString d = QStringLiteral("C:\\Data\\Sub\\d.doc");
    const QString e = QStringLiteral("C:\\Data\\Sub\\e.md");
    const QString image = QStringLiteral("C:\\Data\\Sub\\image.txt");
    const std::vector<Case> cases = {
        {{}, false, -1, {big, c, d, e, image}, {}},
        {{QStringLiteral("doc"), QStringLiteral("md")}, false, -1, {d, e}, {}},
        {{}, true, -1, {big, c, d, e}, {.binary = 1}},
        {{}, false, 2999, {c, d, e, image}, {.tooLarge = 1}},
        {{}, false, 3000, {big, c, d, e, image}, {}},
        {{QStringLiteral("txt")}, true, 100, {c}, {.binary = 1, .tooLarge = 1}},
    };
    for (const Case& k : cases) {
        ws.selection.extensions = k.extensions;
        ws.selection.skipBinary = k.skipBinary;
        ws.selection.maxSize = k.maxSize;
        QStringList taken = rebuild();
        // Sorted before comparing so these cases check which files are taken, not their order.
        taken.sort(Qt::CaseInsensitive);
        EXPECT_EQ(taken, k.taken) << qPrintable(k.extensions.join(u','));
        // The counters are reset on each rebuild, since every case compares them to its own
        // numbers and not to a running total.
        EXPECT_EQ(ws.skipped.binary, k.skipped.binary);
        EXPECT_EQ(ws.skipped.tooLarge, k.skipped.tooLarge);
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(RebuildTest, ExclusionsLeaveOutFilesAndWholeFoldersBelowTheListedFolder) {
    for (const char* name :
         {"C:\\Proj\\main.c", "C:\\Proj\\run.log", "C:\\Proj\\build", "C:\\Proj\\src\\a.c", "C:\\Proj\\src\\gen\\b.c",
          "C:\\Proj\\src\\node_modules\\x\\y.js", "C:\\Proj\\build\\out\\o.c", "C:\\Proj\\docs\\build\\k.c"})
        if (QString::fromLatin1(name) != QStringLiteral("C:\\Proj\\build"))
            fs.addFile(QString::fromLatin1(name));
    folders.append(QStringLiteral("C:\\Proj\\"));
    struct Case {
        QStringList patterns;
        QStringList left; // names below C:\Proj
        qint64 files;
        qint64 folders;
    };
    const std::vector<Case> cases = {
        {{},
         {"build\\out\\o.c", "docs\\build\\k.c", "main.c", "run.log", "src\\a.c", "src\\gen\\b.c",
          "src\\node_modules\\x\\y.js"},
         0,
         0},
        {{"node_modules", "*.log"},
         {"build\\out\\o.c", "docs\\build\\k.c", "main.c", "src\\a.c", "src\\gen\\b.c"},
         1,
         1},
        {{"/build"},
         {"docs\\build\\k.c", "main.c", "run.log", "src\\a.c", "src\\gen\\b.c", "src\\node_modules\\x\\y.js"},
         0,
         1},
        {{"build/", "src/**/*.c"}, {"main.c", "run.log", "src\\node_modules\\x\\y.js"}, 2, 2},
        {{"src/*.c"},
         {"build\\out\\o.c", "docs\\build\\k.c", "main.c", "run.log", "src\\gen\\b.c", "src\\node_modules\\x\\y.js"},
         1,
         0},
    };
    for (const Case& c : cases) {
        ws.selection.excludes = c.patterns;
        QStringList left;
        for (const QString& path : rebuild())
            left << path.mid(QStringLiteral("C:\\Proj\\").size());
        left.sort();
        EXPECT_EQ(left, c.left) << qPrintable(c.patterns.join(u' '));
        EXPECT_EQ(ws.skipped.excludedFiles, c.files) << qPrintable(c.patterns.join(u' '));
        EXPECT_EQ(ws.skipped.excludedFolders, c.folders) << qPrintable(c.patterns.join(u' '));
    }
}

} // namespace

TEST_F(RebuildTest, ARebuildInsideAnotherBusyCommandLeavesThatCommandsHourglass) {
    fs.addFile(QStringLiteral("C:\\Busy\\a.txt"));
    folders.append(QStringLiteral("C:\\Busy\\"));
    ui.setPointer(Ui::Hourglass); // "Add All Subfolders In Folder" is walking, and a drop rebuilds meanwhile
    // The rebuild leaves the hourglass in place because the pointer was already an hourglass when
    // it started.
    CorrelateListviewsWrapper(ws);
    EXPECT_EQ(combined.texts(), QStringList{QStringLiteral("C:\\Busy\\a.txt")});
    EXPECT_EQ(ui.pointer(), Ui::Hourglass);
    ui.setPointer(Ui::Arrow);
    CorrelateListviewsWrapper(ws);
    EXPECT_EQ(ui.pointerHistory.back(), Ui::Arrow);
    // Four hourglass entries in total, counting the one set by hand at the start.
    EXPECT_EQ(std::count(ui.pointerHistory.begin(), ui.pointerHistory.end(), Ui::Hourglass), 4);
}
