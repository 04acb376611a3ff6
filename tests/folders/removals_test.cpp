/*
 * Checks Removals, which leaves folder files out of a rebuild by rules and by exact paths. A
 * containing rule removes paths that hold its text, and a not-containing rule removes paths that
 * lack it. RebuildRemovals rebuilds over an in-memory folder of awkward names and compares sorted
 * results, with file-list entries always kept. The last test covers the status line's summary and
 * inForce.
 */
#include "core/removals.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

// ---- Which of the folders' files a rebuild leaves out -------------------------------------------

struct RebuildRemovals : ::testing::Test, WorkspaceFixture {
    // Names holding a star, a question mark, a leading blank and upper-case letters, plus two
    // subfolders, all under the one folder entry /data/.
    RebuildRemovals() : WorkspaceFixture(PathStyle::Posix) {
        for (const char* path : {"/data/Batch/run.sh", "/data/a*b.txt", "/data/a?b.txt", "/data/ lead.txt",
                                 "/data/notes.TXT", "/data/src/main.c"})
            fs.addFile(QString::fromUtf8(path));
        folders.append(QStringLiteral("/data/"));
    }
    // Sorted, so the cases compare sets of paths and not walk order.
    QStringList rebuild() {
        CorrelateListviewsWrapper(ws);
        QStringList listed = combined.texts();
        listed.sort();
        return listed;
    }
};

TEST_F(RebuildRemovals, EachRuleAndLeftOutPathLeavesOutExactlyWhatTheFilterPassWould) {
    struct Case {
        const char* name;
        std::vector<RemovalRule> rules;
        QStringList leftOut;
        QStringList listed;
    };
    const QString star = QStringLiteral("/data/a*b.txt");
    const QString question = QStringLiteral("/data/a?b.txt");
    const QString lead = QStringLiteral("/data/ lead.txt");
    const QString notes = QStringLiteral("/data/notes.TXT");
    const QString run = QStringLiteral("/data/Batch/run.sh");
    const QString mainC = QStringLiteral("/data/src/main.c");
    // Matching ignores case, and the text is matched anywhere in the full path. An exact left-out
    // path must match letter for letter, so /data/NOTES.TXT leaves notes.TXT listed.
    const std::vector<Case> cases = {
        {"nothing in force", {}, {}, {lead, star, question, notes, run, mainC}},
        {"letter case ignored both ways",
         {{QStringLiteral("batch/"), true}, {QStringLiteral("TXT"), true}},
         {},
         {mainC}},
        {"star is a plain character", {{QStringLiteral("*"), true}}, {}, {lead, question, notes, run, mainC}},
        {"question mark is a plain character", {{QStringLiteral("a?"), true}}, {}, {lead, star, notes, run, mainC}},
        {"a leading blank is kept", {{QStringLiteral(" l"), true}}, {}, {star, question, notes, run, mainC}},
        {"the whole path is matched", {{QStringLiteral("/data/src"), true}}, {}, {lead, star, question, notes, run}},
        {"not containing keeps the matches", {{QStringLiteral(".txt"), false}}, {}, {lead, star, question, notes}},
        {"every not-containing rule must hold",
         {{QStringLiteral(".txt"), false}, {QStringLiteral("B."), false}},
         {},
         {star, question}},
        {"left out by the exact path",
         {},
         {mainC, QStringLiteral("/data/NOTES.TXT")},
         {lead, star, question, notes, run}},
        {"rules and paths together", {{QStringLiteral("A*"), true}}, {run}, {lead, question, notes, mainC}},
    };
    // These file-list entries contain TXT and a star, so several rules below would remove them if
    // the rules reached the file list.
    files.appendMany({QStringLiteral("/own/batch.txt"), QStringLiteral("/own/a*b.txt")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, since rules and left-out paths would otherwise carry over from
        // the previous case.
        ws.removals.clear();
        for (const RemovalRule& rule : c.rules)
            ws.removals.addRule(rule.text, rule.containing);
        for (const QString& path : c.leftOut)
            ws.removals.leaveOut(path);
        // The file list's entries are never touched by them.
        QStringList expected = c.listed + QStringList{QStringLiteral("/own/a*b.txt"), QStringLiteral("/own/batch.txt")};
        expected.sort();
        EXPECT_EQ(rebuild(), expected);
    }
    EXPECT_TRUE(ui.boxes.empty());
}

// A rule only covers files read after it; one asked for in a yield of the walk waits for the next.
TEST_F(RebuildRemovals, ARuleAddedDuringARebuildHoldsFromTheNextOne) {
    bool added = false;
    // std::exchange adds the rule on the first yield only, while the first rebuild is still
    // walking.
    ui.onYield = [&](int) {
        if (!std::exchange(added, true))
            ws.removals.addRule(QStringLiteral("run"), true);
    };
    const QStringList first = rebuild();
    EXPECT_TRUE(added);
    EXPECT_TRUE(first.contains(QStringLiteral("/data/Batch/run.sh")));
    EXPECT_FALSE(rebuild().contains(QStringLiteral("/data/Batch/run.sh")));
}

// ---- The status line's summary ------------------------------------------------------------------

TEST(RemovalsSummary, NamesEveryRuleInOrderAndCountsTheFilesLeftOut) {
    struct Case {
        std::vector<RemovalRule> rules;
        int leftOut;
        QString summary;
    };
    const std::vector<Case> cases = {
        {{}, 0, QString()},
        {{{QStringLiteral("batch"), true}}, 0, QStringLiteral("Removed: containing \"batch\"")},
        {{{QStringLiteral("batch"), true}, {QStringLiteral("src"), false}},
         2,
         QStringLiteral("Removed: containing \"batch\", not containing \"src\", 2 files left out")},
        {{}, 1, QStringLiteral("Removed: 1 file left out")},
        {{}, 1234, QStringLiteral("Removed: 1,234 files left out")},
        {{{QStringLiteral(" *.C"), false}}, 0, QStringLiteral("Removed: not containing \" *.C\"")},
        // The same answer twice is one rule; the same text in the other sense is another.
        {{{QStringLiteral("x"), true}, {QStringLiteral("x"), true}, {QStringLiteral("x"), false}},
         0,
         QStringLiteral("Removed: containing \"x\", not containing \"x\"")},
    };
    for (const Case& c : cases) {
        Removals removals;
        for (const RemovalRule& rule : c.rules)
            removals.addRule(rule.text, rule.containing);
        // Distinct paths, so each one counts once.
        for (int i = 0; i < c.leftOut; ++i)
            removals.leaveOut(QStringLiteral("/d/%1").arg(i));
        // The expected texts use digit grouping (1,234) and "file" for a count of one; an
        // identical rule added twice appears once.
        EXPECT_EQ(removals.summary(), c.summary);
        // inForce is true exactly when there is a summary to show.
        EXPECT_EQ(removals.inForce(), !c.summary.isEmpty()) << qPrintable(c.summary);
    }
}

} // namespace
