/*
 * Tests the removal rules kept in ws().removals: the two text filters, leaving out single listed
 * files, and clearing them, all over a small tree held in a MemoryFileSystem. A filter or
 * leave-out takes file-list entries out for good. For files under a listed folder it instead
 * records a rule, and every later rebuild applies the rules again, whichever command asked for it.
 * ClearRemovals drops the rules and lists the folders again. The fixture's combined list starts
 * with the file-list entries, followed by the folder's files in walk order. countRebuilds wraps
 * ws().rebuild to count its calls.
 */
#include "filelist/removing_entries.h"
#include "folders/combined_list.h"
#include "memory_file_system.h"
#include "window_fixture.h"

#include <gtest/gtest.h>
#include <ostream>

#include <QPushButton>
#include <QTest>

using namespace quillory;

namespace {

const QString JobC = QStringLiteral("/data/batch/job.c");
const QString RunSh = QStringLiteral("/data/batch/run.sh");
// The capital B lets the "BATCH" and "batch" filters show that matching ignores case.
const QString BatchC = QStringLiteral("/data/src/Batch.c");
const QString BlobC = QStringLiteral("/data/src/blob.c");
const QString MainC = QStringLiteral("/data/src/main.c");
const QString BatchMd = QStringLiteral("/more/batch.md");
const QString ToolC = QStringLiteral("/more/tool.c");
const QString OwnC = QStringLiteral("/own/x.c");
const QString OwnBatch = QStringLiteral("/own/batch.txt");

/// The window over a small tree in memory, "/data/" in the folder list and two files of its own in
/// the file list.
class RemovalCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // Every file except BlobC holds plain text.
        for (const QString& path : {JobC, RunSh, BatchC, MainC, BatchMd, ToolC})
            memoryFs.addFile(path, MemoryFileSystem::Archive, "text\n");
        // Two bytes including a NUL, so BlobC is the file the skip-binary option drops.
        memoryFs.addFile(BlobC, MemoryFileSystem::Archive, QByteArray("\0\1", 2));
        // Installed before fx.load(), so the loaded window reads files through it.
        fx.fs = &memoryFs;
        fx.settings.values[Keys::LastFolderDot] = QStringLiteral("/");
        fx.load();
        // One listed folder and two entries of the file list's own, then a rebuild to fill the
        // combined list from them.
        form().folderEntries.append(QStringLiteral("/data/"));
        form().fileEntries.appendMany({OwnBatch, OwnC});
        CorrelateListviewsWrapper(ws());
        // File-list entries come first, then the files of /data/batch before those of /data/src.
        ASSERT_EQ(combined(), QStringList({OwnBatch, OwnC, JobC, RunSh, BatchC, BlobC, MainC}));
        // Drops any boxes shown at start-up, so each check for an empty box list covers only the
        // test's own commands.
        fx.ui.boxes.clear();
    }

    Form1& form() { return *fx.form; }
    Workspace& ws() { return fx.ws(); }
    QStringList files() const { return fx.form->fileEntries.texts(); }
    QStringList combined() const { return fx.form->combinedEntries.texts(); }

    // Answers the prompt, then clicks the containing button (PushButton13) or the not-containing
    // one (PushButton14).
    void filter(bool containing, const QString& answer) {
        fx.ui.promptAnswers.push_back(answer);
        QTest::mouseClick(containing ? form().PushButton13 : form().PushButton14, Qt::LeftButton);
    }
    /// Counts the rebuilds from now on.
    int& countRebuilds() {
        // The previous rebuild is captured by value and still called, so the lists are rebuilt as
        // before. A second call would wrap this wrapper and count each rebuild twice.
        ws().rebuild = [this, real = ws().rebuild] {
            ++rebuilds;
            real();
        };
        return rebuilds;
    }

    // Declared before fx, so it outlives the fixture, which holds a pointer to it.
    MemoryFileSystem memoryFs{u'/'};
    WindowFixture fx;
    int rebuilds = 0;
};

// ---- A rule stays in force -----------------------------------------------------------------------

enum class Rebuild { AddFolder, SkipBinary, Extension };

struct SurvivalCase {
    const char* name;
    bool containing;
    QString answer;
    Rebuild by;
    // afterPass is the combined list right after the filter; afterRebuild is the list after the
    // chosen rebuild.
    QStringList afterPass;
    QStringList afterRebuild;
    QString summary;
};

// Lets gtest print a failing case by its name instead of as raw bytes.
void PrintTo(const SurvivalCase& c, std::ostream* os) {
    *os << c.name;
}

class RuleSurvival : public RemovalCommands, public ::testing::WithParamInterface<SurvivalCase> {};

TEST_P(RuleSurvival, FolderFilesTheFilterRemovedStayOutOfTheNextRebuild) {
    const SurvivalCase& c = GetParam();
    // Both answers take OwnBatch out of the file list, since it contains "batch" in any case and
    // has no ".c".
    filter(c.containing, c.answer);
    ASSERT_EQ(files(), QStringList{OwnC});
    ASSERT_EQ(combined(), c.afterPass);

    // Three different routes to a rebuild; the rule must hold after each of them.
    switch (c.by) {
    case Rebuild::AddFolder:
        // Adding /more brings in BatchMd and ToolC, but the containing rule keeps BatchMd out.
        fx.ui.folderAnswers.push_back(QStringLiteral("/more"));
        form().PushButton15_Click();
        break;
    case Rebuild::SkipBinary:
        form().mnuSkipBinary_Click();
        break;
    case Rebuild::Extension:
        // Listing only .sh folder files leaves RunSh, and the rule removes it. Only OwnC remains,
        // because the extension does not limit file-list entries.
        ws().filterText = QStringLiteral("sh");
        CorrelateListviewsWrapper(ws());
        break;
    }

    EXPECT_EQ(combined(), c.afterRebuild);
    EXPECT_EQ(files(), QStringList{OwnC});
    EXPECT_EQ(ws().removals.summary(), c.summary);
    EXPECT_TRUE(fx.ui.boxes.empty());
}

// The summary quotes each answer as typed, capitals included.
const QString Containing = QStringLiteral("Removed: containing \"BATCH\"");
const QString NotContaining = QStringLiteral("Removed: not containing \".C\"");

// Under "not containing .C", RunSh is out after the pass. Adding /more then brings ToolC but not
// BatchMd, and skip-binary drops BlobC as well.
INSTANTIATE_TEST_SUITE_P(EveryRebuild, RuleSurvival,
                         ::testing::Values(SurvivalCase{"ContainingThenAFolderAdded",
                                                        true,
                                                        "BATCH",
                                                        Rebuild::AddFolder,
                                                        {OwnC, BlobC, MainC},
                                                        {OwnC, BlobC, MainC, ToolC},
                                                        Containing},
                                           SurvivalCase{"ContainingThenSkipBinary",
                                                        true,
                                                        "BATCH",
                                                        Rebuild::SkipBinary,
                                                        {OwnC, BlobC, MainC},
                                                        {OwnC, MainC},
                                                        Containing},
                                           SurvivalCase{"ContainingThenAnotherExtension",
                                                        true,
                                                        "BATCH",
                                                        Rebuild::Extension,
                                                        {OwnC, BlobC, MainC},
                                                        {OwnC},
                                                        Containing},
                                           SurvivalCase{"NotContainingThenAFolderAdded",
                                                        false,
                                                        ".C",
                                                        Rebuild::AddFolder,
                                                        {OwnC, JobC, BatchC, BlobC, MainC},
                                                        {OwnC, JobC, BatchC, BlobC, MainC, ToolC},
                                                        NotContaining},
                                           SurvivalCase{"NotContainingThenSkipBinary",
                                                        false,
                                                        ".C",
                                                        Rebuild::SkipBinary,
                                                        {OwnC, JobC, BatchC, BlobC, MainC},
                                                        {OwnC, JobC, BatchC, MainC},
                                                        NotContaining},
                                           SurvivalCase{"NotContainingThenAnotherExtension",
                                                        false,
                                                        ".C",
                                                        Rebuild::Extension,
                                                        {OwnC, JobC, BatchC, BlobC, MainC},
                                                        {OwnC},
                                                        NotContaining}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemovalCommands, AFileAddedToTheFileListAfterTheRuleIsListed) {
    // The rule applies only to folder files: BatchMd, added to the file list afterwards, is listed
    // even though it contains "batch".
    filter(true, QStringLiteral("batch"));
    fx.ui.openAnswers.push_back(BatchMd);
    form().PushButton2_Click();
    EXPECT_EQ(files(), QStringList({OwnC, BatchMd}));
    EXPECT_EQ(combined(), QStringList({OwnC, BatchMd, BlobC, MainC}));
}

// An empty answer to either filter records no rule and leaves the summary empty.
TEST_F(RemovalCommands, AnEmptyAnswerRecordsNoRule) {
    filter(true, QString());
    filter(false, QString());
    EXPECT_FALSE(ws().removals.inForce());
    EXPECT_EQ(ws().removals.summary(), QString());
}

// ---- Leaving out single files --------------------------------------------------------------------

TEST_F(RemovalCommands, AFolderFileLeftOutStaysOutAcrossRebuilds) {
    // A folder file that is left out is recorded as a rule and counted in the summary. The
    // skip-binary rebuild keeps it out and also drops BlobC.
    LeaveOutListedFile(ws(), BatchC);
    EXPECT_EQ(combined(), QStringList({OwnBatch, OwnC, JobC, RunSh, BlobC, MainC}));
    EXPECT_EQ(ws().removals.summary(), QStringLiteral("Removed: 1 file left out"));

    form().mnuSkipBinary_Click();
    EXPECT_EQ(combined(), QStringList({OwnBatch, OwnC, JobC, RunSh, MainC}));
    EXPECT_EQ(files(), QStringList({OwnBatch, OwnC}));
}

TEST_F(RemovalCommands, AFileListEntryLeftOutLeavesTheFileListEveryCopy) {
    // Adds a second copy of OwnC, so the leave-out has two entries to remove.
    form().fileEntries.append(OwnC);
    LeaveOutListedFile(ws(), OwnC);
    EXPECT_EQ(files(), QStringList{OwnBatch});
    EXPECT_EQ(combined(), QStringList({OwnBatch, JobC, RunSh, BatchC, BlobC, MainC}));
    // Nothing for the folders to leave out, so nothing to clear.
    EXPECT_FALSE(ws().removals.inForce());
}

// A file both in the file list and under a listed folder is listed twice; leaving it out takes both.
TEST_F(RemovalCommands, AFileInBothListsLeavesBothAndOnlyTheFolderCopyComesBack) {
    // MainC now appears twice in the combined list: once from the file list and once under /data/.
    form().fileEntries.append(MainC);
    CorrelateListviewsWrapper(ws());
    ASSERT_EQ(combined(), QStringList({OwnBatch, OwnC, MainC, JobC, RunSh, BatchC, BlobC, MainC}));

    LeaveOutListedFile(ws(), MainC);
    EXPECT_EQ(files(), QStringList({OwnBatch, OwnC}));
    EXPECT_EQ(combined(), QStringList({OwnBatch, OwnC, JobC, RunSh, BatchC, BlobC}));

    // Clearing brings back only the folder copy; the file-list copy is gone for good.
    ClearRemovals(ws());
    EXPECT_EQ(combined(), QStringList({OwnBatch, OwnC, JobC, RunSh, BatchC, BlobC, MainC}));
}

TEST_F(RemovalCommands, SeveralRowsAreLeftOutWithOneRebuild) {
    // Counting starts here, so the rebuild done in SetUp is not included.
    const int& counted = countRebuilds();
    // Three rows go with one rebuild. The summary counts only the folder files left out, RunSh and
    // BlobC, giving 2; OwnBatch just leaves the file list.
    LeaveOutListedFiles(ws(), {RunSh, OwnBatch, BlobC});
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(files(), QStringList{OwnC});
    EXPECT_EQ(combined(), QStringList({OwnC, JobC, BatchC, MainC}));
    EXPECT_EQ(ws().removals.summary(), QStringLiteral("Removed: 2 files left out"));

    // An empty set leaves nothing out and triggers no rebuild, so the count stays at 1.
    LeaveOutListedFiles(ws(), {});
    EXPECT_EQ(counted, 1);
}

// While another command holds the hourglass the file list is left alone, as with a double-click;
// the folder's file is left out all the same.
TEST_F(RemovalCommands, WhileTheWindowIsBusyFileListEntriesStay) {
    // Sets the hourglass as another command would, without running one.
    fx.ui.setPointer(Ui::Hourglass);
    LeaveOutListedFiles(ws(), {OwnC, JobC});
    EXPECT_EQ(files(), QStringList({OwnBatch, OwnC}));
    EXPECT_EQ(combined(), QStringList({OwnBatch, OwnC, RunSh, BatchC, BlobC, MainC}));
}

// ---- Clearing ------------------------------------------------------------------------------------

TEST_F(RemovalCommands, ClearRemovalsBringsTheFoldersFilesBackButNotTheFileListsEntries) {
    // The rules add up. "batch" takes OwnBatch, JobC, RunSh and BatchC; not containing "src" takes
    // OwnC; leaving out MainC then leaves only BlobC.
    filter(true, QStringLiteral("batch"));
    filter(false, QStringLiteral("src"));
    LeaveOutListedFile(ws(), MainC);
    ASSERT_EQ(combined(), QStringList{BlobC});
    EXPECT_EQ(ws().removals.summary(),
              QStringLiteral("Removed: containing \"batch\", not containing \"src\", 1 file left out"));

    // Clears every rule: the folder's five files return. OwnC and OwnBatch were removed from the
    // file list, so they stay gone, and the folder list is untouched.
    ClearRemovals(ws());

    EXPECT_EQ(files(), QStringList());
    EXPECT_EQ(combined(), QStringList({JobC, RunSh, BatchC, BlobC, MainC}));
    EXPECT_EQ(ws().removals.summary(), QString());
    EXPECT_FALSE(ws().removals.inForce());
    EXPECT_EQ(form().folderEntries.texts(), QStringList{QStringLiteral("/data/")});
}

TEST_F(RemovalCommands, ClearRemovalsWithNoneInForceDoesNotListTheFoldersAgain) {
    // Nothing is in force, so no rebuild is asked for.
    const int& counted = countRebuilds();
    ClearRemovals(ws());
    EXPECT_EQ(counted, 0);
    EXPECT_EQ(combined(), QStringList({OwnBatch, OwnC, JobC, RunSh, BatchC, BlobC, MainC}));
}

} // namespace
