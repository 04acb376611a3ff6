/*
 * Tests EntryList as an ordered list addressed by positions from 1, and the Workspace guard that
 * defers work asked for while the combined list is being walked. The list tests check counts,
 * texts, selection and bulk removal, including that a wide scattered removal emits one modelReset.
 * The WalkGuard tests log each deferred step, so the order in which requests and nested walks run
 * can be compared with the order they were asked for. They also check that a walk that throws
 * still clears the busy state.
 */
#include "core/entry_list.h"
#include "core/workspace.h"
#include "fakes.h"
#include "formats/office_stand_in.h"
#include "formats/rtf_document.h"
#include "platform/posix_file_system.h"
#include "scripted_ui.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace quillory;

namespace {

// Gives the texts "1" to "n", so each text also names its first position; n of 0 gives an empty
// list.
QStringList numbered(int n) {
    QStringList texts;
    for (int i = 1; i <= n; ++i)
        texts.append(QString::number(i));
    return texts;
}

// Both 0 and count + 1 are out of range and throw AppError; selectedPosition of 0 stands for no
// selection, and clear returns it to 0 after select(2).
TEST(EntryList, KeepsOrderAndDuplicatesWithPositionsFromOne) {
    EntryList list;
    list.append(QStringLiteral("/a.txt"));
    list.append(QStringLiteral("/b.txt"));
    list.append(QStringLiteral("/a.txt"));
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.text(1), QStringLiteral("/a.txt"));
    EXPECT_EQ(list.text(3), QStringLiteral("/a.txt"));
    EXPECT_THROW(list.text(0), AppError);
    EXPECT_THROW(list.text(4), AppError);
    list.removeAt(1);
    EXPECT_EQ(list.texts(), QStringList({"/b.txt", "/a.txt"}));
    EXPECT_EQ(list.selectedPosition(), 0);
    list.select(2);
    EXPECT_EQ(list.selectedPosition(), 2);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.selectedPosition(), 0);
}

TEST(EntryList, RemovePositionsTakesExactlyThoseEntries) {
    struct Case {
        std::vector<int> positions;
        QStringList left;
    };
    // Positions may come in any order, and a repeated one (3 in the fourth case) takes its entry
    // once: taking 2, 3 and 4 from 1 to 6 leaves 1, 5 and 6.
    const Case cases[] = {
        {{}, numbered(6)},
        {{1}, {"2", "3", "4", "5", "6"}},
        {{6, 1, 3}, {"2", "4", "5"}},
        {{2, 3, 4, 3}, {"1", "5", "6"}},
        {{1, 2, 3, 4, 5, 6}, {}},
    };
    for (const Case& c : cases) {
        EntryList list;
        list.appendMany(numbered(6));
        list.removePositions(c.positions);
        EXPECT_EQ(list.texts(), c.left);
    }
    // Many scattered runs: the model resets instead of hundreds of separate removals.
    EntryList big;
    big.appendMany(numbered(1000));
    // The 500 odd positions are 500 separate runs of one entry each; the survivors close up in
    // order, so position 1 holds "2" and position 500 holds "1000".
    std::vector<int> odd;
    for (int i = 1; i <= 1000; i += 2)
        odd.push_back(i);
    QSignalSpy reset(&big, &QAbstractItemModel::modelReset);
    big.removePositions(odd);
    EXPECT_EQ(big.count(), 500);
    EXPECT_EQ(big.text(1), QStringLiteral("2"));
    EXPECT_EQ(big.text(500), QStringLiteral("1000"));
    EXPECT_EQ(reset.count(), 1);
}

// Builds a Workspace over fakes and the real file system, and swaps its rebuild for a step that
// only logs "rebuild".
struct WalkGuard : ::testing::Test {
    ScriptedUi ui;
    FakeSettings settings;
    FakeShell shell;
    PosixFileSystem fs;
    OfficeStandIn office;
    RtfDocument richText;
    EntryList files, folders, combined;
    std::unique_ptr<Workspace> ws;
    QStringList log;

    void SetUp() override {
        ws = std::make_unique<Workspace>(Platform{ui, settings, fs, shell, office, richText}, files, folders, combined);
        ws->rebuild = [this] { log << "rebuild"; };
    }
};

// The inner walk is queued too and runs after the rebuild, not at once; outside any walk,
// requestRebuild runs straight away.
TEST_F(WalkGuard, ARebuildAskedForDuringAWalkRunsOnceAfterIt) {
    ws->walkCombinedList([&] {
        log << "export starts";
        ws->requestRebuild();
        ws->requestRebuild();
        ws->walkCombinedList([&] { log << "filter"; });
        log << "export ends";
    });
    // In the order asked for: the rebuild (asked twice, run once), then the filter.
    EXPECT_EQ(log, QStringList({"export starts", "export ends", "rebuild", "filter"}));
    ws->requestRebuild();
    EXPECT_EQ(log.last(), QStringLiteral("rebuild"));
    EXPECT_EQ(log.count(QStringLiteral("rebuild")), 2);
    EXPECT_FALSE(ws->combinedListBusy());
}

// Two requests in a row become one, but the request after the queued export is a separate entry,
// so each rebuild runs at the place it was asked for.
TEST_F(WalkGuard, ARebuildAskedForAfterOtherWorkRunsAfterIt) {
    ws->walkCombinedList([&] {
        ws->walkCombinedList([&] { log << "filter"; });
        ws->requestRebuild();
        ws->requestRebuild();
        ws->walkCombinedList([&] { log << "export"; });
        ws->requestRebuild();
    });
    EXPECT_EQ(log, QStringList({"filter", "rebuild", "export", "rebuild"}));
}

// The exception still reaches the caller, and the busy state is cleared, so a later rebuild runs
// at once instead of waiting on a walk that never ends.
TEST_F(WalkGuard, AWalkThatFailsStillLetsLaterWalksRun) {
    EXPECT_THROW(ws->walkCombinedList([] { throw std::runtime_error("failed"); }), std::runtime_error);
    EXPECT_FALSE(ws->combinedListBusy());
    ws->requestRebuild();
    EXPECT_EQ(log, QStringList{QStringLiteral("rebuild")});
}

} // namespace
