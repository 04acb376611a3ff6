/*
 * Drives the "Export To Text File" command end to end through a loaded window and a scripted UI,
 * checking the bytes written and each box, dialog, progress value and pointer change. Each entry
 * is written as its name, a CRLF, one dash per character of the name, a CRLF, the file's bytes
 * unchanged, then two CRLFs. Option buttons choose the bare name or the full path and whether
 * contents are included. The fixture fills the file list and rebuilds before each export, and
 * queues the save dialog's answer before clicking the button. Other tests use yield and box hooks
 * to delete files, start commands or change the list while an export runs.
 */
#include "export/export_frame.h"
#include "folders/combined_list.h"
#include "test_files.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

using namespace quillory;

namespace {

// Title expected on the command's own message boxes; error boxes carry a different one.
const QString TextTitle = QStringLiteral("Quillory");

// Expected text of an error box: the description, then the handler's location with the number
// passed in, then the closing request to report it.
QString errorText(const QString& description, int line) {
    return description + QStringLiteral("\r\nin Quillory2021/08/31.Form1.PushButton7_Click at line ") +
           QString::number(line) + QStringLiteral("\r\rPlease email screenshot of this message to ") +
           Defaults::SupportAddress;
}

// A loaded window with files in its temporary folder; entries go in through the file list and the rebuild.
struct TextExport : ::testing::Test {
    WindowFixture fx;
    // Points into the fixture's loaded window; set in SetUp before any test body runs.
    Form1* form = nullptr;

    void SetUp() override {
        form = &fx.load();
        fx.ui.boxes.clear();
        fx.ui.pointerHistory.clear();
        fx.ui.progressValues.clear();
        fx.ui.progressTexts.clear();
    }
    QString path(const QString& name) const { return fx.dir.filePath(name); }
    QString make(const QString& name, const QByteArray& data) const { return WriteTestFile(path(name), data); }
    QByteArray bytes(const QString& name) const { return ReadTestFile(path(name)); }
    void add(const QStringList& paths) {
        form->fileEntries.appendMany(paths);
        CorrelateListviewsWrapper(fx.ws());
        fx.ui.pointerHistory.clear(); // the rebuild's own hourglass
    }
    // Option4 makes each header the bare file name instead of the full path, as the layout cases
    // show.
    void nameOnly() { form->Option4->click(); }
    // Option1 leaves the contents out, so each entry ends right after its dashes.
    void namesOnly() { form->Option1->click(); }
    /// Clicks "Export To Text File" with the save dialog answering `target`.
    void exportTo(const QString& target) {
        // Queued before the click because the dialog the click opens takes its answer from this
        // queue.
        fx.ui.saveAnswers.push_back(target);
        form->PushButton7->click();
    }
};

// The listing is written beside the target and takes its place only when it is complete: until
// then the old file is whole, and a target removed mid-export is back, complete, at the end.
TEST_F(TextExport, TheOldTargetStaysWholeUntilTheNewListingIsComplete) {
    add({make(QStringLiteral("a.txt"), "abc"), make(QStringLiteral("b.txt"), "de"),
         make(QStringLiteral("c.txt"), "f")});
    nameOnly();
    make(QStringLiteral("out.txt"), "OLD\r\n");
    QList<QByteArray> seen;
    QStringList besides;
    // Samples yields 1, 4 and 7: the target's bytes and the hidden path being written. At yield 4
    // the target is deleted after its sample, so yield 7 finds it missing.
    fx.ui.onYield = [&](int n) {
        if (n % 3 != 1)
            return;
        seen.append(bytes(QStringLiteral("out.txt")));
        besides.append(fx.fs->pathBeingWritten(path(QStringLiteral("out.txt"))));
        if (n == 4) {
            ASSERT_TRUE(QFile::remove(path(QStringLiteral("out.txt"))));
        }
    };
    // Answers the overwrite question, asked because out.txt already exists.
    fx.ui.answers.push_back(Ui::Answer::Yes);
    exportTo(path(QStringLiteral("out.txt")));

    EXPECT_EQ(seen, QList<QByteArray>({"OLD\r\n", "OLD\r\n", "<missing>"}));
    // The new file is hidden beside the target while it is written.
    ASSERT_EQ(besides.size(), 3);
    // Nothing is being written yet at the first yield.
    EXPECT_TRUE(besides[0].isEmpty());
    EXPECT_TRUE(besides[1].startsWith(path(QStringLiteral(".out.txt.quillory-")))) << besides[1].toStdString();
    EXPECT_EQ(bytes(QStringLiteral("out.txt")), QByteArray("a.txt\r\n-----\r\nabc\r\n\r\n"
                                                           "b.txt\r\n-----\r\nde\r\n\r\n"
                                                           "c.txt\r\n-----\r\nf\r\n\r\n"));
    // Only out.txt matches, hidden files included: the hidden file was moved into place and no
    // copy is left beside it.
    EXPECT_EQ(QDir(fx.dir.path()).entryList({QStringLiteral("*out*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("out.txt")});
    EXPECT_EQ(fx.ui.boxTexts(), QStringList({QStringLiteral("Are you sure you wish to overwrite ") +
                                                 path(QStringLiteral("out.txt")) + QStringLiteral(" ?"),
                                             QStringLiteral("Done.")}));
}

// The new file removed by someone while an error box is up is made again from what was written.
TEST_F(TextExport, TheNewFileRemovedWhileAnErrorBoxIsUpIsMadeAgain) {
    add({make(QStringLiteral("a.txt"), "abc"), make(QStringLiteral("b.txt"), "de"),
         make(QStringLiteral("c.txt"), "f")});
    nameOnly();
    // Deleted after the rebuild, so the export reports it with an error box and writes its entry
    // empty.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("b.txt"))));
    fx.ui.yieldsHandleEvents = false;
    // While that error box is up the hidden file being written is deleted, yet the export still
    // ends with the whole listing.
    fx.ui.onBox = [&](const ScriptedUi::Box& box) {
        if (box.text != QStringLiteral("Done.")) {
            ASSERT_TRUE(QFile::remove(fx.fs->pathBeingWritten(path(QStringLiteral("out.txt")))));
        }
    };
    exportTo(path(QStringLiteral("out.txt")));

    EXPECT_EQ(bytes(QStringLiteral("out.txt")), QByteArray("a.txt\r\n-----\r\nabc\r\n\r\n"
                                                           "b.txt\r\n-----\r\n\r\n\r\n"
                                                           "c.txt\r\n-----\r\nf\r\n\r\n"));
    ASSERT_EQ(fx.ui.boxes.size(), 2u);
    EXPECT_TRUE(fx.ui.boxes[0].text.startsWith(QStringLiteral("File not found"))) << fx.ui.boxes[0].text.toStdString();
    EXPECT_EQ(QDir(fx.dir.path()).entryList({QStringLiteral("*out*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("out.txt")});
}

TEST_F(TextExport, WorkedExampleIsWrittenByteForByte) {
    add({make(QStringLiteral("a.txt"), "abc"), make(QStringLiteral("b.txt"), "")});
    nameOnly();
    exportTo(path(QStringLiteral("out.txt")));

    // a.txt has five characters, so five dashes; b.txt is empty, so its dashes line is followed
    // straight by the two closing CRLFs.
    EXPECT_EQ(bytes(QStringLiteral("out.txt")), QByteArray("a.txt\r\n-----\r\nabc\r\n\r\n"
                                                           "b.txt\r\n-----\r\n\r\n\r\n"));
    ASSERT_EQ(fx.ui.dialogs.size(), 1u);
    EXPECT_EQ(fx.ui.dialogs[0].kind, QStringLiteral("save"));
    EXPECT_EQ(fx.ui.dialogs[0].title, QStringLiteral("Save"));
    EXPECT_EQ(fx.ui.dialogs[0].filterOrStart, QStringLiteral("Text Files (*.txt)|*.txt|"));
    ASSERT_EQ(fx.ui.boxes.size(), 1u);
    EXPECT_EQ(fx.ui.boxes[0].text, QStringLiteral("Done."));
    EXPECT_EQ(fx.ui.boxes[0].title, TextTitle);
    EXPECT_EQ(fx.ui.boxes[0].buttons, Ui::Buttons::Ok);
    EXPECT_EQ(fx.ui.boxes[0].icon, Ui::Icon::None);
    // Progress as a percent of two entries, 50 then 100, then reset to 0 with the bar's idle
    // caption.
    EXPECT_EQ(fx.ui.progressValues, (std::vector<double>{50, 100, 0}));
    EXPECT_EQ(fx.ui.progressTexts, QStringList({"Processing: a.txt", "Processing: b.txt", "Progress Bar"}));
    // Hourglass for the run, then the arrow set twice on the way out.
    EXPECT_EQ(fx.ui.pointerHistory, (std::vector<int>{Ui::Hourglass, Ui::Arrow, Ui::Arrow}));
    EXPECT_FALSE(fx.ws().exporting);
}

TEST_F(TextExport, EntryLayoutFollowsTheOptions) {
    struct Case {
        const char* name;
        QByteArray contents;
        bool nameOnly;
        bool withContents;
        QByteArray header; // the display name as written, before its dashes
        QByteArray rest;
    };
    // The last case has a 14-byte UTF-8 name under nine dashes, so the dashes follow characters,
    // not bytes; a one-letter name gets one dash, and contents already ending in CRLF still get
    // both closing CRLFs.
    const std::vector<Case> cases = {
        {"x.txt", "hello", true, false, "x.txt", "-----\r\n\r\n"},
        {"a", "q", true, false, "a", "-\r\n\r\n"},
        {"e.txt", "", true, true, "e.txt", "-----\r\n\r\n\r\n"},
        {"n.txt", "line\r\n", true, true, "n.txt", "-----\r\nline\r\n\r\n\r\n"},
        // One dash per character of the name, the name itself in UTF-8.
        {"\xc3\xa9t\xc3\xa9 \xf0\x9f\x93\x84.txt", "x", true, true, "\xc3\xa9t\xc3\xa9 \xf0\x9f\x93\x84.txt",
         "---------\r\nx\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared each case so only the one new file is exported.
        form->fileEntries.clear();
        add({make(QString::fromUtf8(c.name), c.contents)});
        form->Option4->setChecked(c.nameOnly);
        form->Option3->setChecked(!c.nameOnly);
        form->Option2->setChecked(c.withContents);
        form->Option1->setChecked(!c.withContents);
        const QString target = path(QStringLiteral("layout.txt"));
        // From the second case on layout.txt exists, so the overwrite question is asked and needs
        // a Yes.
        if (QFile::exists(target))
            fx.ui.answers.push_back(Ui::Answer::Yes);
        exportTo(target);
        EXPECT_EQ(bytes(QStringLiteral("layout.txt")), c.header + "\r\n" + c.rest);
    }
}

TEST_F(TextExport, FullPathIsUnderlinedAlongItsWholeLength) {
    const QString file = make(QStringLiteral("deep/er/f.txt"), "body");
    add({file});
    // Option4 is not clicked, so the full path is kept; contents are left out.
    namesOnly();
    exportTo(path(QStringLiteral("out.txt")));
    const QByteArray name = file.toUtf8();
    // The path is ASCII, so its byte length equals its dash count.
    EXPECT_EQ(bytes(QStringLiteral("out.txt")), name + "\r\n" + QByteArray(name.size(), '-') + "\r\n\r\n");
}

TEST_F(TextExport, BinaryFileAndLargeFilePassThroughUnchanged) {
    // 200000 generated bytes must come out byte for byte: contents are copied as bytes, not
    // decoded as text.
    QByteArray binary;
    for (int i = 0; i < 200000; ++i)
        binary.append(static_cast<char>((i * 131 + i / 7) & 0xff));
    add({make(QStringLiteral("blob.bin"), binary)});
    nameOnly();
    exportTo(path(QStringLiteral("out.txt")));
    EXPECT_EQ(bytes(QStringLiteral("out.txt")), "blob.bin\r\n--------\r\n" + binary + "\r\n\r\n");
}

TEST_F(TextExport, OverwritingALongerFileLeavesNothingOfItsOldText) {
    // Longer than the new listing, so any byte left from it would show after the new text.
    make(QStringLiteral("out.txt"), QByteArray(5000, 'O'));
    add({make(QStringLiteral("a.txt"), "abc")});
    nameOnly();
    fx.ui.answers.push_back(Ui::Answer::Yes);
    exportTo(path(QStringLiteral("out.txt")));

    EXPECT_EQ(bytes(QStringLiteral("out.txt")), QByteArray("a.txt\r\n-----\r\nabc\r\n\r\n"));
    ASSERT_EQ(fx.ui.boxes.size(), 2u);
    EXPECT_EQ(fx.ui.boxes[0].text,
              QStringLiteral("Are you sure you wish to overwrite ") + path(QStringLiteral("out.txt")) + " ?");
    EXPECT_EQ(fx.ui.boxes[0].title, TextTitle);
    // The overwrite question offers Yes and No.
    EXPECT_EQ(fx.ui.boxes[0].buttons, Ui::Buttons::YesNo);
    EXPECT_EQ(fx.ui.boxes[0].icon, Ui::Icon::None);
    EXPECT_EQ(fx.ui.boxes[1].text, QStringLiteral("Done."));
}

TEST_F(TextExport, CancelAndNoEndTheCommandWithNothingChanged) {
    add({make(QStringLiteral("a.txt"), "abc")});
    const QStringList before = QDir(fx.dir.path()).entryList(QDir::Files);
    // A cancelled save dialog: no box, no hourglass, nothing created or changed.
    exportTo(QString());
    EXPECT_TRUE(fx.ui.boxes.empty());
    EXPECT_TRUE(fx.ui.pointerHistory.empty());
    EXPECT_EQ(QDir(fx.dir.path()).entryList(QDir::Files), before);

    make(QStringLiteral("keep.txt"), "old text");
    // No ends the command after the question: the file keeps its text and neither pointer nor
    // progress changes.
    fx.ui.answers.push_back(Ui::Answer::No);
    exportTo(path(QStringLiteral("keep.txt")));
    EXPECT_EQ(fx.ui.boxTexts(), QStringList({QStringLiteral("Are you sure you wish to overwrite ") +
                                             path(QStringLiteral("keep.txt")) + " ?"}));
    EXPECT_EQ(bytes(QStringLiteral("keep.txt")), QByteArray("old text"));
    EXPECT_TRUE(fx.ui.pointerHistory.empty());
    EXPECT_TRUE(fx.ui.progressValues.empty());
}

TEST_F(TextExport, EmptyCombinedListSaysSoAfterTheQuestionAndWritesNothing) {
    make(QStringLiteral("keep.txt"), "old text");
    fx.ui.answers.push_back(Ui::Answer::Yes);
    // The overwrite question comes before the list is found empty, so a Yes still ends in "No
    // files added." and the old text stays.
    exportTo(path(QStringLiteral("keep.txt")));
    EXPECT_EQ(fx.ui.boxTexts(), QStringList({QStringLiteral("Are you sure you wish to overwrite ") +
                                                 path(QStringLiteral("keep.txt")) + " ?",
                                             QStringLiteral("No files added.")}));
    EXPECT_EQ(fx.ui.boxes[1].title, TextTitle);
    EXPECT_EQ(fx.ui.boxes[1].icon, Ui::Icon::None);
    EXPECT_EQ(bytes(QStringLiteral("keep.txt")), QByteArray("old text"));

    // new.txt does not exist, so no question is asked, and still nothing is written.
    exportTo(path(QStringLiteral("new.txt")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("new.txt"))));
    // Each of the two runs sets the hourglass and restores the arrow even with nothing to write.
    EXPECT_EQ(fx.ui.pointerHistory, (std::vector<int>{Ui::Hourglass, Ui::Arrow, Ui::Hourglass, Ui::Arrow}));
    EXPECT_FALSE(fx.ws().exporting);
}

TEST_F(TextExport, ProgressCountsEntriesAndNamesTheFileWhateverTheOptions) {
    // The name after the last separator is empty, so this entry's progress text ends after
    // "Processing: " and it raises no error box.
    const QString folderEntry = fx.dir.path() + QStringLiteral("/sub/"); // a path ending in a separator
    QDir().mkpath(folderEntry);
    add({make(QStringLiteral("one.txt"), "1"), make(QStringLiteral("two.txt"), "2"), folderEntry});
    namesOnly();
    exportTo(path(QStringLiteral("out.txt")));

    ASSERT_EQ(fx.ui.progressValues.size(), 4u);
    // Three entries, so each step adds a third of 100.
    EXPECT_DOUBLE_EQ(fx.ui.progressValues[0], 100.0 / 3);
    EXPECT_DOUBLE_EQ(fx.ui.progressValues[1], 200.0 / 3);
    EXPECT_DOUBLE_EQ(fx.ui.progressValues[2], 100);
    EXPECT_DOUBLE_EQ(fx.ui.progressValues[3], 0);
    EXPECT_EQ(fx.ui.progressTexts,
              QStringList({"Processing: one.txt", "Processing: two.txt", "Processing: ", "Progress Bar"}));
    EXPECT_EQ(fx.ui.boxTexts(), QStringList({QStringLiteral("Done.")}));
}

TEST_F(TextExport, FileDeletedAfterTheRebuildShowsOneBoxAndLeavesTheOthersIntact) {
    add({make(QStringLiteral("a.txt"), "alpha"), make(QStringLiteral("b.txt"), "beta"),
         make(QStringLiteral("c.txt"), "gamma")});
    // Deleted after the rebuild, so the list still holds it when the export reaches it.
    QFile::remove(path(QStringLiteral("b.txt")));
    nameOnly();
    exportTo(path(QStringLiteral("out.txt")));

    EXPECT_EQ(bytes(QStringLiteral("out.txt")), QByteArray("a.txt\r\n-----\r\nalpha\r\n\r\n"
                                                           "b.txt\r\n-----\r\n\r\n\r\n"
                                                           "c.txt\r\n-----\r\ngamma\r\n\r\n"));
    // One error box for the missing file, titled Application Error, then Done; b's entry is still
    // written with empty contents.
    EXPECT_EQ(fx.ui.boxTexts(), QStringList({errorText(QStringLiteral("File not found"), 140), "Done."}));
    EXPECT_EQ(fx.ui.boxes[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(fx.ui.pointerHistory.back(), Ui::Arrow);
}

// The header's write finds the target cannot be begun: one box, and the entry's other writes
// (contents, end of contents, end of entry) are not tried again, each with a box of its own.
TEST_F(TextExport, ATargetThatCannotBeBegunIsReportedOnceAndTheExportStillFinishes) {
    add({make(QStringLiteral("a.txt"), "abc")});
    nameOnly();
    // The folder does not exist, so the target cannot be begun.
    exportTo(path(QStringLiteral("no/such/folder/out.txt")));

    const QString notFound = QStringLiteral("Path not found");
    // Reported once, then Done: the export still runs through and clears its flag.
    EXPECT_EQ(fx.ui.boxTexts(), QStringList({errorText(notFound, 134), "Done."}));
    EXPECT_FALSE(fx.ws().exporting);
    EXPECT_EQ(fx.ui.pointer(), Ui::Arrow);
}

TEST_F(TextExport, SecondExportDuringAYieldAsksItsQuestionsButWritesNothing) {
    add({make(QStringLiteral("a.txt"), "abc"), make(QStringLiteral("b.txt"), "de")});
    nameOnly();
    make(QStringLiteral("out.txt"), "old");
    make(QStringLiteral("other.txt"), "untouched");
    // One Yes for each overwrite question: the outer export's, then the nested one's.
    fx.ui.answers = {Ui::Answer::Yes, Ui::Answer::Yes};
    fx.ui.onYield = [&](int n) {
        // At the second yield the outer export is still running, so the nested command gets as far
        // as its dialog and question but writes nothing to other.txt.
        if (n == 2)
            exportTo(path(QStringLiteral("other.txt")));
    };
    exportTo(path(QStringLiteral("out.txt")));

    EXPECT_EQ(bytes(QStringLiteral("out.txt")),
              QByteArray("a.txt\r\n-----\r\nabc\r\n\r\nb.txt\r\n-----\r\nde\r\n\r\n"));
    EXPECT_EQ(bytes(QStringLiteral("other.txt")), QByteArray("untouched"));
    // Both commands opened a save dialog.
    ASSERT_EQ(fx.ui.dialogs.size(), 2u);
    EXPECT_EQ(
        fx.ui.boxTexts(),
        QStringList({QStringLiteral("Are you sure you wish to overwrite ") + path(QStringLiteral("out.txt")) + " ?",
                     QStringLiteral("Are you sure you wish to overwrite ") + path(QStringLiteral("other.txt")) + " ?",
                     QStringLiteral("Done.")}));
    // The second command sets the hourglass, finds the flag set and leaves the hourglass to the
    // export it ran inside; that one restores the arrow at its end.
    EXPECT_EQ(fx.ui.pointerHistory,
              (std::vector<int>{Ui::Hourglass, Ui::Hourglass, Ui::Hourglass, Ui::Arrow, Ui::Arrow}));
    EXPECT_FALSE(fx.ws().exporting);
}

TEST_F(TextExport, ListChangedDuringTheExportIsRebuiltOnlyAfterIt) {
    add({make(QStringLiteral("a.txt"), "abc")});
    nameOnly();
    const QString late = make(QStringLiteral("late.txt"), "late");
    fx.ui.onYield = [&](int n) {
        if (n == 1)
            add({late}); // a command adding a file asks for a rebuild mid-export
    };
    exportTo(path(QStringLiteral("out.txt")));

    EXPECT_EQ(bytes(QStringLiteral("out.txt")), QByteArray("a.txt\r\n-----\r\nabc\r\n\r\n"));
    // The rebuild waits until the export ends: the listing has only a.txt, while the combined list
    // has both files.
    EXPECT_EQ(form->combinedEntries.texts(), QStringList({path(QStringLiteral("a.txt")), late}));
}

TEST_F(TextExport, ExportStartedDuringAFilterPassWritesTheFilteredList) {
    add({make(QStringLiteral("a.txt"), "a"), make(QStringLiteral("keep.txt"), "k"),
         make(QStringLiteral("b.txt"), "b")});
    nameOnly();
    // Answer to the filter's prompt; upper-case KEEP still keeps keep.txt, so the match ignores
    // case.
    fx.ui.promptAnswers.push_back(QStringLiteral("KEEP"));
    // The export is started from inside the filter pass's first yield.
    fx.ui.onYield = [&](int n) {
        if (n == 1)
            exportTo(path(QStringLiteral("out.txt"))); // its walk waits for the filter pass to end
    };
    form->PushButton14->click(); // "Remove Filenames Not Cont. X"

    // Only keep.txt is written, with eight dashes for its eight characters, and no overwrite
    // question is asked since out.txt was new.
    EXPECT_EQ(bytes(QStringLiteral("out.txt")), QByteArray("keep.txt\r\n--------\r\nk\r\n\r\n"));
    EXPECT_EQ(fx.ui.boxTexts(), QStringList({QStringLiteral("Done.")}));
    EXPECT_FALSE(fx.ws().exporting);
    EXPECT_EQ(fx.ui.pointer(), Ui::Arrow);
}

} // namespace
