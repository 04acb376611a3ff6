/*
 * Tests the commands that take entries off the file list: the containing and not-containing
 * filters, double-click, the Delete key and Clear List. It also covers how these commands and an
 * export behave when they arrive while another command holds the busy state. Each test fills the
 * list through the FileListWindow fixture and scripts answers and yield hooks in fx.ui. It then
 * compares the file list, the combined list, the pointer history, a count of rebuilds and the
 * message boxes. Several tests start a command inside a yield to see whether it waits for the
 * running pass, runs at once, or only has its rebuild put off until the pass ends.
 */
#include "file_list_window.h"
#include "test_files.h"

#include <QPushButton>

using namespace quillory;

namespace {

// ---- The two text filters -----------------------------------------------------------------------

struct FilterCase {
    const char* name;
    bool containing; // "Remove Filenames Containing X", else "Not Cont. X"
    QString answer;
    QStringList entries;
    QStringList left;
};

// Holds a duplicate, a name with a star, one with a leading blank, mixed case and a subfolder, so
// each case below exercises one of them.
const QStringList Mixed = {"/d/a.txt", "/d/b.Txt", "/d/sub/c.md", "/d/a.txt", "/d/x*y.log", "/d/ a.md"};

class TextFilter : public FileListWindow, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(TextFilter, FiltersTheFileListAndTheCombinedListAlike) {
    const FilterCase& c = GetParam();
    fill(c.entries);
    // Drops the pointer changes made by fill, so only the filter's changes are compared.
    fx.ui.pointerHistory.clear();
    fx.ui.promptAnswers.push_back(c.answer);

    QTest::mouseClick(c.containing ? form().PushButton13 : form().PushButton14, Qt::LeftButton);

    ASSERT_EQ(fx.ui.prompts.size(), 1u);
    EXPECT_EQ(fx.ui.prompts[0].message, c.containing ? QStringLiteral("Remove entries containing: ")
                                                     : QStringLiteral("Remove entries not containing: "));
    EXPECT_EQ(fx.ui.prompts[0].caption, ws().appTitle);
    // Unlike the folder command's prompt, the filter prompt starts empty.
    EXPECT_EQ(fx.ui.prompts[0].prefilled, QString());
    EXPECT_EQ(files(), c.left);
    // There are no folders, so the combined list must end up filtered exactly like the file list.
    EXPECT_EQ(combined(), c.left);
    // The hourglass for the duration, even when nothing matches; no rebuild follows.
    EXPECT_EQ(fx.ui.pointerHistory, (std::vector<int>{Ui::Hourglass, Ui::Arrow}));
    EXPECT_TRUE(fx.ui.boxes.empty());
}

// Matching is a plain substring test that ignores case. "TXT" takes both copies of a.txt and
// b.Txt, "*" takes only x*y.log, and " a" keeps its blank, so only "/d/ a.md" goes. The
// not-containing button removes every entry that lacks the text: all six contain "/d/", so none
// go, and none contain "zzz", so all go.
INSTANTIATE_TEST_SUITE_P(
    Filters, TextFilter,
    ::testing::Values(
        FilterCase{"CapitalsMatchAnyCase", true, "TXT", Mixed, {"/d/sub/c.md", "/d/x*y.log", "/d/ a.md"}},
        FilterCase{"FolderNameRemovesEverythingBelow",
                   true,
                   "/SUB/",
                   Mixed,
                   {"/d/a.txt", "/d/b.Txt", "/d/a.txt", "/d/x*y.log", "/d/ a.md"}},
        FilterCase{"EqualEntriesBothGo", true, "a.txt", Mixed, {"/d/b.Txt", "/d/sub/c.md", "/d/x*y.log", "/d/ a.md"}},
        FilterCase{
            "StarIsAPlainCharacter", true, "*", Mixed, {"/d/a.txt", "/d/b.Txt", "/d/sub/c.md", "/d/a.txt", "/d/ a.md"}},
        FilterCase{
            "LeadingBlankIsKept", true, " a", Mixed, {"/d/a.txt", "/d/b.Txt", "/d/sub/c.md", "/d/a.txt", "/d/x*y.log"}},
        FilterCase{"NothingMatches", true, "zzz", Mixed, Mixed}, FilterCase{"EmptyList", true, "a", {}, {}},
        FilterCase{"NotContainingKeepsTheMatches", false, ".MD", Mixed, {"/d/sub/c.md", "/d/ a.md"}},
        FilterCase{"NotContainingWhatAllContain", false, "/d/", Mixed, Mixed},
        FilterCase{"NotContainingWhatNoneContain", false, "zzz", Mixed, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty answer to either button returns before the hourglass is shown. The lists stay as they
// were, stale marker included, so no rebuild ran.
TEST_F(FileListWindow, EmptyFilterAnswerChangesNothing) {
    fill({"/d/a.txt", "/d/b.md"});
    form().combinedEntries.append(QStringLiteral("stale"));
    fx.ui.pointerHistory.clear();
    fx.ui.promptAnswers = {QString(), QString()};

    QTest::mouseClick(form().PushButton13, Qt::LeftButton);
    QTest::mouseClick(form().PushButton14, Qt::LeftButton);

    EXPECT_EQ(files(), QStringList({"/d/a.txt", "/d/b.md"}));
    EXPECT_EQ(combined(), QStringList({"/d/a.txt", "/d/b.md", "stale"}));
    EXPECT_TRUE(fx.ui.pointerHistory.empty());
}

TEST_F(FileListWindow, FailureFilteringTheFileListStillFiltersTheCombinedListAndEndsTheBusyState) {
    // One case per filter button: containing "txt" leaves /d/b.md, and not containing "txt" leaves
    // /d/a.txt.
    const struct {
        QPushButton* button;
        const char* procedure;
        QStringList combinedLeft;
    } cases[] = {{form().PushButton13, "PushButton13_Click", {"/d/b.md"}},
                 {form().PushButton14, "PushButton14_Click", {"/d/a.txt"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.procedure);
        // Each case refills the list and rebuilds, because the previous case filtered the combined
        // list.
        form().fileEntries.clear();
        fill({"/d/a.txt", "/d/b.md"});
        fx.ui.boxes.clear();
        fx.ui.promptAnswers.push_back(QStringLiteral("txt"));
        bool thrown = false;
        // Throws only once, from the first yield. The unchanged file list shows that the throw cut
        // the file-list pass short.
        fx.ui.onYield = [&](int) {
            if (!thrown) {
                thrown = true;
                throw AppError(QStringLiteral("Out of memory"), 7);
            }
        };

        QTest::mouseClick(c.button, Qt::LeftButton);

        // The error is shown once, with the click handler's name and the support text added to it.
        EXPECT_EQ(fx.ui.boxTexts(),
                  QStringList{QStringLiteral("Out of memory\r\nin Quillory2021/08/31.Form1.") + c.procedure +
                              QStringLiteral(" at line 106\r\rPlease email screenshot of this message to ") +
                              ws().supportAddress});
        EXPECT_EQ(files(), QStringList({"/d/a.txt", "/d/b.md"}));
        // The combined list has still been filtered, and the busy state ends despite the throw.
        EXPECT_EQ(combined(), c.combinedLeft);
        EXPECT_FALSE(ws().busy());
    }
}

// A filter asked for in a yield of another pass waits for it to end, then runs with its own answer.
TEST_F(FileListWindow, SecondFilterStartedDuringAPassRunsAfterIt) {
    // The outer pass removes entries containing "a.", leaving b.txt, c.md and d.md. The waiting
    // pass then removes those without ".md", leaving c.md and d.md.
    fill({"/d/a.txt", "/d/b.txt", "/d/c.md", "/d/d.md"});
    fx.ui.promptAnswers = {QStringLiteral("a."), QStringLiteral(".MD")};
    QStringList seenAfterInnerClick;
    bool injected = false;
    fx.ui.onYield = [&](int) {
        if (injected)
            return;
        injected = true;
        // The inner click does not run its pass yet: the file list it leaves is unchanged.
        QTest::mouseClick(form().PushButton14, Qt::LeftButton);
        seenAfterInnerClick = files();
    };

    QTest::mouseClick(form().PushButton13, Qt::LeftButton);

    EXPECT_EQ(fx.ui.prompts.size(), 2u);
    EXPECT_EQ(seenAfterInnerClick, QStringList({"/d/a.txt", "/d/b.txt", "/d/c.md", "/d/d.md"}));
    EXPECT_EQ(files(), QStringList({"/d/c.md", "/d/d.md"}));
    EXPECT_EQ(combined(), files());
    EXPECT_EQ(fx.ui.pointerHistory.back(), Ui::Arrow);
}

TEST_F(FileListWindow, FolderFilesRemovedByAFilterStayOutOfTheNextRebuild) {
    // x.txt and y.md come from the listed folder, and own.txt from the file list.
    const QString x = put(QStringLiteral("tree/x.txt"));
    const QString y = put(QStringLiteral("tree/y.md"));
    const QString own = put(QStringLiteral("own.txt"));
    form().folderEntries.append(root + QStringLiteral("/tree/"));
    fill({own});
    ASSERT_EQ(combined(), QStringList({own, x, y}));

    // ".txt" takes own.txt out of the file list for good and records a rule that keeps x.txt out
    // of later rebuilds.
    fx.ui.promptAnswers.push_back(QStringLiteral(".txt"));
    QTest::mouseClick(form().PushButton13, Qt::LeftButton);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(combined(), QStringList{y});

    // Delete with nothing selected removes nothing but rebuilds: the new files are read, the
    // filter still holds for them.
    const QString w = put(QStringLiteral("tree/w.md"));
    // Made after the filter. The rule keeps it out of the rebuild below, while the new w.md is
    // listed.
    put(QStringLiteral("tree/z.txt"));
    QTest::keyClick(form().ListView1, Qt::Key_Delete);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(combined(), QStringList({w, y}));
}

// The entry the user selected stays selected through a filter that keeps it, whether the removals
// form one block or hundreds of scattered runs, so Delete afterwards removes that entry.
TEST_F(FileListWindow, SelectionSurvivesAFilterThatKeepsTheEntry) {
    // Each of the 400 entries is either .log or .md. In the block case the first 200 are .log; in
    // the scattered case every odd number is. Filtering ".LOG" leaves 200 entries, and /d/300.md
    // moves from position 301 to 101 in the block case and to 151 in the scattered case.
    for (const bool scattered : {false, true}) {
        SCOPED_TRACE(scattered ? "scattered" : "one block");
        QStringList entries;
        for (int i = 0; i < 400; ++i)
            entries.append(QStringLiteral("/d/%1.%2").arg(i).arg((scattered ? i % 2 == 1 : i < 200) ? "log" : "md"));
        form().fileEntries.clear();
        fill(entries);
        // select takes a position counted from 1.
        form().fileEntries.select(301); // "/d/300.md"
        fx.ui.promptAnswers.push_back(QStringLiteral(".LOG"));

        QTest::mouseClick(form().PushButton13, Qt::LeftButton);
        ASSERT_EQ(files().size(), 200);
        // Delete removes whatever is selected now, so it only hits 300.md if the selection
        // followed that entry.
        QTest::keyClick(form().ListView1, Qt::Key_Delete);

        EXPECT_EQ(files().size(), 199);
        EXPECT_FALSE(files().contains(QStringLiteral("/d/300.md")));
        // A neighbour among the kept .md entries, showing that nothing else went.
        EXPECT_TRUE(files().contains(QStringLiteral("/d/298.md")));
    }
}

// ---- Double-click, Delete and "Clear List" ------------------------------------------------------

TEST_F(FileListWindow, DoubleClickRemovesOnlyTheSelectedOfTwoEqualEntries) {
    // Double-click removes only the row clicked, unlike the filters, which take every equal entry.
    fill({"/d/a.txt", "/d/same.txt", "/d/same.txt"});
    doubleClickFile(3);
    EXPECT_EQ(files(), QStringList({"/d/a.txt", "/d/same.txt"}));
    EXPECT_EQ(combined(), files());
}

TEST_F(FileListWindow, DeleteKeyRemovesTheSelectedEntryWhateverTheModifiers) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool removes;
    } cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, true},      {Qt::Key_Delete, Qt::ShiftModifier, true},
        {Qt::Key_Delete, Qt::ControlModifier, true}, {Qt::Key_Delete, Qt::AltModifier, true},
        {Qt::Key_Backspace, Qt::NoModifier, false},  {Qt::Key_D, Qt::NoModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(QKeySequence(c.key | c.modifiers).toString())); // for the failure message
        form().fileEntries.clear();
        fill({"/d/1.txt", "/d/2.txt", "/d/3.txt"});
        // The middle entry, /d/2.txt, is selected.
        form().fileEntries.select(2);
        form().combinedEntries.append(QStringLiteral("stale"));

        QTest::keyClick(form().ListView1, c.key, c.modifiers);

        const QStringList expected =
            c.removes ? QStringList({"/d/1.txt", "/d/3.txt"}) : QStringList({"/d/1.txt", "/d/2.txt", "/d/3.txt"});
        EXPECT_EQ(files(), expected);
        // Delete always rebuilds; other keys do nothing at all.
        EXPECT_EQ(combined(), c.removes ? expected : expected + QStringList{QStringLiteral("stale")});
    }
}

TEST_F(FileListWindow, NothingSelectedOrEmptyListRemovesNothingButRebuilds) {
    // Runs once with two unselected entries and once with an empty list.
    for (const QStringList& entries : {QStringList{"/d/a.txt", "/d/b.txt"}, QStringList{}}) {
        form().fileEntries.clear();
        fill(entries);
        form().combinedEntries.append(QStringLiteral("stale"));
        QTest::keyClick(form().ListView1, Qt::Key_Delete);
        EXPECT_EQ(files(), entries);
        EXPECT_EQ(combined(), entries);

        form().combinedEntries.append(QStringLiteral("stale"));
        const QPoint below(5, form().ListView1->viewport()->height() - 3); // under the last entry
        // The click below the entries selects nothing, so the double-click finds no row to remove
        // but still rebuilds.
        QTest::mouseClick(form().ListView1->viewport(), Qt::LeftButton, Qt::NoModifier, below);
        QTest::mouseDClick(form().ListView1->viewport(), Qt::LeftButton, Qt::NoModifier, below);
        EXPECT_EQ(files(), entries);
        EXPECT_EQ(combined(), entries);
    }
}

TEST_F(FileListWindow, ClearListEmptiesTheFileListAndLeavesTheFolderList) {
    // Clear List rebuilds after emptying the file list, so the combined list ends with only the
    // folder's x.txt.
    const QString x = put(QStringLiteral("tree/x.txt"));
    form().folderEntries.append(root + QStringLiteral("/tree/"));
    fill({"/d/a.txt", "/d/b.txt"});

    QTest::mouseClick(form().PushButton8, Qt::LeftButton);

    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(form().folderEntries.texts(), QStringList{root + QStringLiteral("/tree/")});
    EXPECT_EQ(combined(), QStringList{x});
}

// ---- Busy state ---------------------------------------------------------------------------------

// While a filter pass holds the hourglass, a double-click, Delete and "Clear List" arrive in one of
// its yields: the file list keeps its entries, and the rebuild they ask for runs once, after the pass.
TEST_F(FileListWindow, RemovalsDuringAFilterLeaveTheFileListAndRebuildOnceAfterIt) {
    // x.txt is under the listed folder and is filtered out by the pass along with the other ".txt"
    // entries.
    put(QStringLiteral("tree/x.txt"));
    const QString y = put(QStringLiteral("tree/y.md"));
    form().folderEntries.append(root + QStringLiteral("/tree/"));
    fill({"/d/a.md", "/d/b.txt", "/d/c.md"});
    int rebuilds = 0;
    // Counts each rebuild while still running the one in place.
    ws().rebuild = [this, &rebuilds, real = ws().rebuild] {
        ++rebuilds;
        real();
    };
    bool injected = false;
    fx.ui.onYield = [&](int) {
        if (injected)
            return;
        injected = true;
        // The removals must arrive while the pass holds the busy state, or the test proves
        // nothing.
        ASSERT_TRUE(ws().busy());
        doubleClickFile(1);
        form().fileEntries.select(2);
        QTest::keyClick(form().ListView1, Qt::Key_Delete);
        QTest::mouseClick(form().PushButton8, Qt::LeftButton);
        EXPECT_EQ(files(), QStringList({"/d/a.md", "/d/b.txt", "/d/c.md"}));
        // Made after the removals, so only a rebuild that runs after this yield can list it.
        put(QStringLiteral("tree/z.md"));
    };
    fx.ui.promptAnswers.push_back(QStringLiteral(".txt"));

    QTest::mouseClick(form().PushButton13, Qt::LeftButton);

    EXPECT_TRUE(injected);
    // Only the filter changed the file list: b.txt went, while a.md and c.md stayed despite the
    // double-click, Delete and Clear List.
    EXPECT_EQ(files(), QStringList({"/d/a.md", "/d/c.md"}));
    // A rebuild run inside the pass would have come before z.md was made; x.txt stays filtered out.
    EXPECT_EQ(combined(), QStringList({"/d/a.md", "/d/c.md", y, at(QStringLiteral("tree/z.md"))}));
    EXPECT_EQ(rebuilds, 1);
    EXPECT_FALSE(ws().busy());
}

// The same during "Add All File(s) In Folder": the first removal's rebuild must not end the busy
// state before the second arrives.
TEST_F(FileListWindow, RemovalsWhileAFolderIsBeingAddedLeaveTheFileListAndRebuildOnce) {
    // The walk of tree/ for "txt" finds this file in a subfolder of the chosen folder.
    put(QStringLiteral("tree/one/x.txt"));
    fill({"/d/a.txt"});
    form().fileEntries.select(1);
    int rebuilds = 0;
    ws().rebuild = [this, &rebuilds, real = ws().rebuild] {
        ++rebuilds;
        real();
    };
    bool injected = false;
    fx.ui.onYield = [&](int) {
        if (injected)
            return;
        injected = true;
        ASSERT_TRUE(ws().busy());
        // Delete with /d/a.txt selected, then Clear List, both arriving during the walk.
        QTest::keyClick(form().ListView1, Qt::Key_Delete);
        QTest::mouseClick(form().PushButton8, Qt::LeftButton);
    };
    fx.ui.promptAnswers.push_back(QStringLiteral("txt"));
    fx.ui.folderAnswers.push_back(root + QStringLiteral("/tree"));

    QTest::mouseClick(form().PushButton3, Qt::LeftButton);

    EXPECT_TRUE(injected);
    // Neither removal took effect: /d/a.txt stays and the walk's file is appended after it.
    EXPECT_EQ(files(), QStringList({"/d/a.txt", root + QStringLiteral("/tree/one/x.txt")}));
    EXPECT_EQ(combined(), files());
    EXPECT_EQ(rebuilds, 1);
    EXPECT_FALSE(ws().busy());
}

// An export holds the hourglass through its whole walk, whether it waited for another walk or ran
// from a yield of another command, and then leaves the pointer as that command expects it.
struct ExportBusyState {
    std::vector<bool> busyAtExportYields;
    int exportYields() const { return static_cast<int>(busyAtExportYields.size()); }
    bool alwaysBusy() const {
        return std::all_of(busyAtExportYields.begin(), busyAtExportYields.end(), [](bool b) { return b; });
    }
};

TEST_F(FileListWindow, AnExportWaitingBehindAFilterPassHoldsTheHourglassThroughItsWalk) {
    // The filter removes b.md (containing ".md"), so an export that waited for the pass writes
    // only a.txt.
    const QString a = put(QStringLiteral("a.txt"), "A");
    const QString b = put(QStringLiteral("b.md"), "B");
    fill({a, b});
    const QString out = fx.dir.path() + QStringLiteral("/out.txt");
    fx.ui.saveAnswers.push_back(out);
    fx.ui.promptAnswers.push_back(QStringLiteral(".md"));
    ExportBusyState seen;
    bool clicked = false;
    fx.ui.onYield = [&](int) {
        if (!clicked) {
            clicked = true;
            QTest::mouseClick(form().PushButton7, Qt::LeftButton); // waits for the filter pass
            return;
        }
        if (!fx.ui.progressTexts.isEmpty()) // the export's entries are being written
            seen.busyAtExportYields.push_back(ws().busy());
    };

    QTest::mouseClick(form().PushButton13, Qt::LeftButton);

    EXPECT_GT(seen.exportYields(), 0);
    EXPECT_TRUE(seen.alwaysBusy());
    // Only a.txt, in the usual block of path, a row of dashes as long as the path, content and a
    // blank line.
    EXPECT_EQ(ReadTestFile(out), a.toUtf8() + "\r\n" + QByteArray(a.size(), '-') + "\r\nA\r\n\r\n");
    EXPECT_FALSE(ws().busy());
}

TEST_F(FileListWindow, AnExportStartedWhileSubfoldersAreAddedLeavesThatCommandBusy) {
    // The command on PushButton21 is answered with tree/, which holds two subfolders.
    const QString a = put(QStringLiteral("a.txt"), "A");
    fill({a});
    for (const char* sub : {"tree/one/x.txt", "tree/two/y.txt"})
        put(QString::fromUtf8(sub));
    fx.ui.folderAnswers.push_back(root + QStringLiteral("/tree"));
    const QString out = fx.dir.path() + QStringLiteral("/out.txt");
    fx.ui.saveAnswers.push_back(out);
    ExportBusyState seen;
    bool clicked = false;
    bool busyAfterExport = false;
    fx.ui.onYield = [&](int) {
        if (!clicked) {
            clicked = true;
            QTest::mouseClick(form().PushButton7, Qt::LeftButton); // runs at once, inside this yield
            // Checked right after the export returns: the command it interrupted must still be
            // busy.
            busyAfterExport = ws().busy();
            return;
        }
        // Only yields during the export's own walk are recorded.
        if (ws().exporting)
            seen.busyAtExportYields.push_back(ws().busy());
    };

    QTest::mouseClick(form().PushButton21, Qt::LeftButton);

    EXPECT_GT(seen.exportYields(), 0);
    EXPECT_TRUE(seen.alwaysBusy());
    EXPECT_TRUE(busyAfterExport);
    EXPECT_EQ(fx.ui.boxTexts(), QStringList{QStringLiteral("Done.")});
    EXPECT_FALSE(ws().busy());
    EXPECT_EQ(form().folderEntries.count(), 3);
}

} // namespace
