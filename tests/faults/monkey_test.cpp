// A seeded random walk through the window: thousands of clicks, keys, drops, option and filter
// changes, with every question and dialog answered at random and more actions fired from inside
// the yields of long commands. After every step the window must be idle, the combined list must be
// what a fresh rebuild gives (unless a filter pass or a filter edit came since), and every text
// export that reported "Done." must hold exactly the entries it walked.
//
// Replay a failing run with QUILLORY_MONKEY_SEED=<seed> (and QUILLORY_MONKEY_STEPS=<n>).

#include "fakes.h"
#include "folders/combined_list.h"
#include "formats/office_stand_in.h"
#include "formats/rtf_document.h"
#include "platform/posix_file_system.h"
#include "scripted_ui.h"
#include "test_files.h"
#include "window/form1.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeView>

using namespace quillory;

namespace {

/// A Ui whose every answer is drawn from a seeded generator; yields may fire nested actions.
class RandomUi : public Ui {
public:
    // Keeps a reference to the Monkey's generator, so every random choice in the run comes from
    // one sequence and a seed replays exactly.
    explicit RandomUi(std::mt19937& rng) : m_rng(rng) {}

    // onBox sees every box before it is answered. A box with only Ok gets Ok, and a question gets
    // Yes or No with even odds.
    Answer messageBox(const QString& text, const QString& title, Buttons buttons, Icon) override {
        if (onBox)
            onBox(text, title);
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        return chance(50) ? Answer::Yes : Answer::No;
    }
    // Picks from promptAnswers, which must not be empty.
    QString prompt(const QString&, const QString&, const QString&) override { return pick(promptAnswers); }
    QString openFiles(const QString&, const QString&) override { return pick(openAnswers); }
    // The names given carry their extensions.
    QString saveFile(const QString& title, const QString& filter, const QString&, const QString&) override {
        // With no onSave set, the dialog returns an empty name.
        return onSave ? onSave(title, filter) : QString();
    }
    QString browseFolder(const QString&, const QString&) override { return pick(folderAnswers); }
    // Fires a nested action on about 4% of yields, while fewer than two are already running. The
    // depth counter keeps nested yields from recursing without bound. Returns true only when an
    // action ran.
    bool yield() override {
        if (onYield && m_depth < 2 && chance(4)) {
            ++m_depth;
            onYield();
            --m_depth;
            return true;
        }
        return false;
    }
    int pointer() const override { return m_pointer; }
    void setPointer(int pointer) override { m_pointer = pointer; }
    void setProgress(double) override {}
    void setProgressText(const QString&) override {}

    // Draws 0 to 99 and compares with percent, so chance(50) is true for 50 of the 100 values.
    bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(m_rng) < percent; }
    // Picks uniformly from a list that must not be empty; for an empty list, size() - 1 wraps
    // around.
    template <class T> T pick(const std::vector<T>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(m_rng)];
    }

    std::vector<QString> promptAnswers, openAnswers, folderAnswers;
    std::function<void(const QString&, const QString&)> onBox;
    std::function<QString(const QString&, const QString&)> onSave;
    std::function<void()> onYield;

private:
    // Owned by Monkey, which declares the generator before the Ui so that the reference is valid
    // when the Ui is built.
    std::mt19937& m_rng;
    // Current nesting of actions fired from yields; the limit in yield() is checked against it.
    int m_depth = 0;
    int m_pointer = Arrow;
};

// All state of one run: the window, its services, the test tree, and counters for the checks made
// after each step and at each "Done.".
struct Monkey {
    // Member order matters: rng is declared before ui, so it is constructed first.
    explicit Monkey(unsigned seed) : rng(seed), ui(rng) {}

    std::mt19937 rng;
    RandomUi ui;
    QTemporaryDir dir;
    FakeSettings settings;
    PosixFileSystem fs;
    FakeShell shell;
    OfficeStandIn office;
    RtfDocument richText;
    std::unique_ptr<Form1> form;
    // A close during a command ends the program at once; recorded here, so the run goes on.
    QList<int> exits;
    // tree is the folder the files are written into; out is where export targets go.
    QString tree, out;
    QStringList files, folders;
    // Counts every save answer given, so each target gets a new number and never collides with an
    // earlier file.
    int exportsAnswered = 0;

    // What a text export in progress will be checked against.
    struct PendingText {
        QString target;
        // Option changes counted when this target was answered. The export is compared only if
        // none happened by the time it ends.
        int optionChangesAtStart;
    };
    // Text targets in the order they were answered. Canceled or never-begun ones do not exist on
    // disk, and takeWrittenTarget skips them.
    std::vector<PendingText> textTargets;
    int optionChanges = 0;
    int finishedTextExports = 0;
    int stoppedTextExports = 0;
    // Set by a close that lands on a running export, and consumed when exporting ends.
    bool closedDuringExport = false;
    int verifiedTextExports = 0;
    int cleanChecks = 0;

    // Whether the combined list must equal a fresh rebuild.
    bool rebuiltThisStep = false;
    // Set by a filter pass or a filter edit; after that, the combined list no longer has to equal
    // a rebuild.
    bool filteredThisStep = false;
    // True while the combined list must equal a fresh rebuild. It is cleared by a filter step and
    // set again by a later rebuild.
    bool clean = true;

    // Writes a file under tree, creating its folders, and records the path so that drops and the
    // open dialog can pick it.
    void put(const QString& relative, const QByteArray& bytes) {
        const QString path = tree + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        files.append(path);
    }

    void build() {
        tree = dir.path() + QStringLiteral("/tree");
        out = dir.path() + QStringLiteral("/out");
        QDir().mkpath(out);
        // The files cover an empty file, an upper-case extension, a leading tilde, a hidden name,
        // an embedded NUL, a space, a non-ASCII name, a 70,000-byte file and a name with no
        // extension.
        put(QStringLiteral("a.txt"), "alpha\r\n");
        put(QStringLiteral("B.TXT"), "");
        put(QStringLiteral("c.md"), "# c\n");
        put(QStringLiteral("~lock.txt"), "lock");
        put(QStringLiteral(".hidden.txt"), "hidden");
        put(QStringLiteral("docs/one.txt"), QByteArray("one\0two", 7));
        put(QStringLiteral("docs/two words.csv"), "x,y\n1,2\n");
        put(QStringLiteral("docs/deep/ü.txt"), "\xc3\xbc");
        put(QStringLiteral("docs/deep/deeper/z.bin"), QByteArray(70000, 'z'));
        put(QStringLiteral("other/readme"), "plain");
        QDir().mkpath(tree + QStringLiteral("/empty"));
        // The last folder is never created, so drops can bring in a path that does not exist.
        folders = {tree,
                   tree + QStringLiteral("/docs"),
                   tree + QStringLiteral("/docs/deep"),
                   tree + QStringLiteral("/empty"),
                   tree + QStringLiteral("/other"),
                   dir.path() + QStringLiteral("/missing")};

        // The exit callback records the code instead of ending the process, so a close during a
        // command does not stop the run.
        form = std::make_unique<Form1>(Form1::Services{settings,
                                                       fs,
                                                       shell,
                                                       office,
                                                       richText,
                                                       &ui,
                                                       dir.path(),
                                                       [] { return 0.5; },
                                                       [this](int code) { exits.append(code); },
                                                       {}});
        Workspace& ws = form->workspace();
        // The wrapper captures the original by value, so it calls the real rebuild rather than
        // itself.
        auto realRebuild = ws.rebuild;
        ws.rebuild = [this, realRebuild] {
            realRebuild();
            rebuiltThisStep = true;
        };
        // Prompt answers include empty text, case variants and "zz", which matches no file.
        ui.promptAnswers = {QString(),
                            QStringLiteral("txt"),
                            QStringLiteral("*"),
                            QStringLiteral("TXT"),
                            QStringLiteral("docs"),
                            QStringLiteral("zz"),
                            QStringLiteral(".txt")};
        // The last answer is a folder followed by two names, separated by NUL characters, which is
        // the form of a multi-file selection.
        ui.openAnswers = {QString(), files.at(0), files.at(5),
                          tree + QChar(0) + QStringLiteral("a.txt") + QChar(0) + QStringLiteral("c.md")};
        ui.folderAnswers = {QString(), tree, tree + QStringLiteral("/docs"), tree + QStringLiteral("/empty")};
        // About 20% of saves are canceled. Text targets are recorded together with the option
        // count at that moment, for the check at the end.
        ui.onSave = [this](const QString&, const QString& filter) -> QString {
            if (!ui.chance(80))
                return {};
            const bool text = filter.startsWith(QStringLiteral("Text"));
            const QString target = out + QStringLiteral("/export%1.%2")
                                             .arg(++exportsAnswered)
                                             .arg(text ? QStringLiteral("txt") : QStringLiteral("bin"));
            if (text)
                textTargets.push_back({target, optionChanges});
            return target;
        };
        // Runs as the box is shown, before it is answered, while the state of the finished export
        // is still as it was.
        ui.onBox = [this](const QString& text, const QString&) {
            if (text == QStringLiteral("Done."))
                checkFinishedExport();
        };
        // Yields run act(), so commands also land in the middle of long commands.
        ui.onYield = [this] { act(); };
        // A close during an export stops it after the entry being written: its target holds the
        // first entries, whole, and no "Done." follows.
        ws.exportingChanged = [this, &ws, windowHook = ws.exportingChanged] {
            windowHook();
            // std::exchange reads the flag and clears it, so each close during an export is
            // checked once.
            if (!ws.exporting && std::exchange(closedDuringExport, false))
                checkStoppedExport();
        };
        // Loading comes after the hooks are installed, so they see everything from the first
        // command on.
        form->Form_Load();
    }

    // Rebuilds the text-export format for the given entries. Each name is the full path or only
    // the file name, depending on pathSelected, and contents are added only when contentsSelected.
    // With the file name only and no contents, tree/a.txt becomes "a.txt\r\n-----\r\n\r\n".
    QByteArray expectedText(const QStringList& entries) {
        const Workspace& ws = form->workspace();
        QByteArray bytes;
        for (const QString& path : entries) {
            const QString name = ws.pathSelected ? path : QFileInfo(path).fileName();
            // One dash per code point. For example, "ü.txt" is 6 bytes in UTF-8 but gets 5 dashes.
            bytes += name.toUtf8() + "\r\n" + QByteArray(name.toUcs4().size(), '-') + "\r\n";
            if (ws.contentsSelected)
                bytes += ReadTestFile(path) + "\r\n";
            bytes += "\r\n";
        }
        return bytes;
    }

    // The target of the text export that has just ended: the first one written, taken out of the
    // list and handed to `check` with its bytes, then removed; false when none was written.
    template <typename Check> bool takeWrittenTarget(Check check) {
        // Takes the first target that exists on disk. Targets that were canceled or failed before
        // writing are skipped and stay in the list.
        for (auto it = textTargets.begin(); it != textTargets.end(); ++it) {
            if (!QFileInfo::exists(it->target))
                continue;
            const PendingText pending = *it;
            textTargets.erase(it);
            // An option change since the export began alters the expected format, so the bytes are
            // not compared. The file is still removed and counted.
            if (pending.optionChangesAtStart == optionChanges)
                check(ReadTestFile(pending.target), pending.target);
            // Removing the file keeps a later lookup from finding this target again.
            QFile::remove(pending.target);
            return true;
        }
        return false;
    }

    void checkStoppedExport() {
        // The bool adds 1 when a written target was found and 0 when none was.
        stoppedTextExports += takeWrittenTarget([this](const QByteArray& written, const QString& target) {
            // Whole entries; the last may be cut between two pieces of its file, then ended.
            const QByteArray expected = expectedText(form->combinedEntries.texts());
            // The written bytes may be a prefix of the full export, or a prefix followed by the
            // closing CRLF pair that ends an entry cut short; chopped(4) removes that pair.
            EXPECT_TRUE(expected.startsWith(written) ||
                        (written.endsWith("\r\n\r\n") && expected.startsWith(written.chopped(4))))
                << qPrintable(target);
        });
    }

    // At "Done." the walk has just ended and nothing has changed the combined list since it began.
    void checkFinishedExport() {
        finishedTextExports += takeWrittenTarget([this](const QByteArray& written, const QString& target) {
            ++verifiedTextExports;
            // A finished export must match the entries byte for byte, in the order of the combined
            // list.
            EXPECT_EQ(written, expectedText(form->combinedEntries.texts())) << qPrintable(target);
        });
    }

    // Draws from 0 to n inclusive, one more value than the list has items. An empty list gets 0
    // without drawing from the generator.
    void select(EntryList& list) {
        const int n = list.count();
        list.select(n == 0 ? 0 : std::uniform_int_distribution<int>(0, n)(rng));
    }

    // Delete 80% of the time, otherwise "A"; 30% of presses add Shift.
    void key(QTreeView* view) {
        QKeyEvent press(QEvent::KeyPress, ui.chance(80) ? Qt::Key_Delete : Qt::Key_A,
                        ui.chance(30) ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
    }

    // One to three picks from files and folders. Repeats are possible, and so is the missing
    // folder.
    QStringList someDropped() {
        QStringList all = files + folders;
        QStringList dropped;
        const int n = std::uniform_int_distribution<int>(1, 3)(rng);
        for (int i = 0; i < n; ++i)
            dropped.append(ui.pick(std::vector<QString>(all.begin(), all.end())));
        return dropped;
    }

    // Draws one of 28 outcomes. Cases listed twice get double weight, and 27 falls to the default,
    // which is a close.
    void act() {
        Form1& f = *form;
        switch (std::uniform_int_distribution<int>(0, 27)(rng)) {
        case 0:
            f.PushButton2->click();
            break;
        case 1:
            f.PushButton3->click();
            break;
        case 2:
            f.PushButton8->click();
            break;
        case 3:
            f.PushButton9->click();
            break;
        case 4:
            // Flagged before the click, because the filter pass changes the combined list away
            // from what a rebuild gives.
            filteredThisStep = true;
            f.PushButton13->click();
            break;
        case 5:
            filteredThisStep = true;
            f.PushButton14->click();
            break;
        case 6:
        case 7:
            f.PushButton15->click();
            break;
        case 8:
            f.PushButton21->click();
            break;
        case 9:
            f.PushButton6->click();
            break;
        case 10:
            f.PushButton4->click();
            break;
        case 11:
            f.PushButton12->click();
            break;
        case 12:
        case 13:
            f.PushButton7->click();
            break;
        case 14:
            f.PushButton5->click();
            break;
        case 15:
            f.PushButton10->click();
            break;
        case 16:
            f.PushButton1->click();
            break;
        case 17:
            select(f.fileEntries);
            f.ListView1_DblClick();
            break;
        case 18:
            select(f.fileEntries);
            key(f.ListView1);
            break;
        case 19:
            select(f.folderEntries);
            f.ListView3_DblClick();
            break;
        case 20:
            select(f.folderEntries);
            key(f.ListView3);
            break;
        case 21:
        case 22:
            f.ListView1_OLEDragDrop(someDropped());
            break;
        case 23:
            f.ListView3_OLEDragDrop(someDropped());
            break;
        case 24: {
            QRadioButton* options[] = {f.Option1, f.Option2, f.Option3, f.Option4};
            ui.pick(std::vector<QRadioButton*>(std::begin(options), std::end(options)))->click();
            // Counted on every click, even one on the option already chosen, so exports begun
            // earlier are not compared against the new format.
            ++optionChanges;
            break;
        }
        case 25:
        case 26: {
            filteredThisStep = true;
            // Editing the filter text counts as a filter change, even when the text stays the
            // same.
            f.Text1->setText(
                ui.pick(std::vector<QString>{QStringLiteral("*"), QStringLiteral("txt"), QStringLiteral("TXT"),
                                             QStringLiteral("md"), QString(), QStringLiteral("bin")}));
            break;
        }
        default:
            // Records whether this close lands on a running export. An earlier true stays set
            // until the exporting hook consumes it.
            closedDuringExport = closedDuringExport || f.workspace().exporting;
            f.close();
            break;
        }
    }

    // Rebuilds from copies of the window's lists in a separate Workspace with a quiet Ui. The
    // window is left untouched, and no box reaches RandomUi or draws from the generator.
    QStringList freshRebuild() {
        ScriptedUi quiet;
        EntryList fileCopy, folderCopy, combined;
        fileCopy.appendMany(form->fileEntries.texts());
        folderCopy.appendMany(form->folderEntries.texts());
        Workspace fresh(Platform{quiet, settings, fs, shell, office, richText}, fileCopy, folderCopy, combined);
        // The filter text, the removals and the program folder are copied because the rebuild
        // depends on them.
        fresh.filterText = form->workspace().filterText;
        fresh.removals = form->workspace().removals;
        fresh.programFolder = form->workspace().programFolder;
        RebuildCombinedList(fresh);
        return combined.texts();
    }

    void step(int number) {
        // Both flags start false each step; act() and any nested actions set them.
        rebuiltThisStep = filteredThisStep = false;
        act();
        const Workspace& ws = form->workspace();
        // These hold after act() returns, including every action nested in its yields.
        ASSERT_FALSE(ws.exporting) << "step " << number;
        ASSERT_NE(ui.pointer(), Ui::Hourglass) << "step " << number << ", program ends asked " << exits.size();
        ASSERT_FALSE(ws.combinedListBusy()) << "step " << number;
        // A filter change leaves the list unclean until a later rebuild with no filter change in
        // the same step.
        if (filteredThisStep)
            clean = false;
        else if (rebuiltThisStep)
            clean = true;
        if (clean) {
            ++cleanChecks;
            // Only clean steps are compared with a fresh rebuild; cleanChecks counts them.
            ASSERT_EQ(form->combinedEntries.texts(), freshRebuild()) << "step " << number;
        }
    }
};

// Runs the walk for the chosen seed and step count. It prints the seed on failure, along with
// totals of the checks made.
TEST(Monkey, ThousandsOfRandomActionsKeepTheWindowConsistent) {
    // The seed and the step count can be set from the environment to replay a run.
    const unsigned seed = qEnvironmentVariableIsSet("QUILLORY_MONKEY_SEED")
                              ? qEnvironmentVariableIntValue("QUILLORY_MONKEY_SEED")
                              : 20261212u;
    const int steps = qEnvironmentVariableIsSet("QUILLORY_MONKEY_STEPS")
                          ? qEnvironmentVariableIntValue("QUILLORY_MONKEY_STEPS")
                          : 3000;
    SCOPED_TRACE(::testing::Message() << "replay with QUILLORY_MONKEY_SEED=" << seed);
    Monkey monkey(seed);
    monkey.build();
    // Stops at the first fatal failure, because an ASSERT in step() returns only from step().
    for (int i = 1; i <= steps && !::testing::Test::HasFatalFailure(); ++i)
        monkey.step(i);
    if (::testing::Test::HasFailure())
        std::fprintf(stderr, "monkey failed: replay with QUILLORY_MONKEY_SEED=%u\n", seed);
    std::fprintf(stderr,
                 "seed %u: %d steps, %d compared with a fresh rebuild, %d text exports, %d checked byte for byte, "
                 "%d stopped by a close\n",
                 seed, steps, monkey.cleanChecks, monkey.finishedTextExports, monkey.verifiedTextExports,
                 monkey.stoppedTextExports);
    // At least one export must have been compared byte for byte; otherwise the run checked no
    // export contents.
    EXPECT_GT(monkey.verifiedTextExports, 0);
}

} // namespace
