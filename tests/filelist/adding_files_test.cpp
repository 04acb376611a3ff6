/*
 * Checks the three ways the main window adds entries to its file list: the multi-select open
 * dialog, a walk of a chosen folder for one extension, and local files or folders dropped on the
 * list. Each test queues answers in the fake UI (open, prompt and folder answers), clicks the
 * button, then compares the file list, the combined list rebuilt from it, the settings written and
 * any message boxes. A hook on fx.ui.onYield runs inside walks and filter passes, so a test can
 * watch the busy state or start a second command there. Such a command waits for the running one
 * to finish and then uses its own queued answers.
 */
#include "file_list_window.h"

#include <algorithm>

#include <QLineEdit>
#include <QPushButton>

using namespace quillory;

namespace {

// A one-character string holding the NUL character. The dialog answers below use it to join a
// folder and its chosen file names, which is the form the open dialog returns when several files
// are picked.
const QString Nul = QString(QChar(0));
// The whole message is compared, so the text must match exactly, including its \r\r breaks.
const QString ExtensionPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc files, etc.)");

// ---- Add File(s) --------------------------------------------------------------------------------

struct DialogCase {
    const char* name;
    // Picks the separator used when a folder and a file name are joined, so the Windows case can
    // put a backslash after a drive root.
    PathStyle style;
    QString answer;      // what the open-file dialog hands back
    QStringList entries; // the file list afterwards
};

// Parameterised over DialogCase; each case runs on a freshly loaded window from the FileListWindow
// fixture.
class AddFilesDialog : public FileListWindow, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(AddFilesDialog, AppendsWhatWasChosenAndRebuilds) {
    const DialogCase& c = GetParam();
    ws().pathStyle = c.style;
    // A rebuild replaces the combined list, so afterwards this marker shows whether one ran.
    form().combinedEntries.append(QStringLiteral("stale"));
    // Consumed by the single open dialog that the Add File(s) button shows.
    fx.ui.openAnswers.push_back(c.answer);

    QTest::mouseClick(form().PushButton2, Qt::LeftButton);

    // One click must show exactly one dialog, even when the answer holds several files.
    ASSERT_EQ(fx.ui.dialogs.size(), 1u);
    EXPECT_EQ(fx.ui.dialogs[0].kind, QStringLiteral("open"));
    EXPECT_EQ(fx.ui.dialogs[0].title, QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
    EXPECT_EQ(fx.ui.dialogs[0].filterOrStart, QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"));
    EXPECT_EQ(files(), c.entries);
    // A cancel rebuilds nothing, so the stale entry survives it; otherwise the rebuild copies the list.
    EXPECT_EQ(combined(), c.answer.isEmpty() ? QStringList{QStringLiteral("stale")} : c.entries);
    EXPECT_TRUE(fx.ui.boxes.empty());
}

// An answer is either one path, taken as it stands with its doubled slash kept, or a folder
// followed by NUL-separated names. Each name is joined to the folder without doubling a separator
// that is already there, so "/" and "c.txt" give "/c.txt", and a folder with no trailing slash
// gets one inserted. Names keep the dialog's order (c, a, b) and are not sorted. An empty answer
// is a cancel.
INSTANTIATE_TEST_SUITE_P(
    Choices, AddFilesDialog,
    ::testing::Values(
        DialogCase{"OneFileUnchanged", PathStyle::Posix, QStringLiteral("/data//one.txt"), {"/data//one.txt"}},
        DialogCase{"ThreeFilesInTheRoot",
                   PathStyle::Posix,
                   "/" + Nul + "c.txt" + Nul + "a.txt" + Nul + "b.log",
                   {"/c.txt", "/a.txt", "/b.log"}},
        DialogCase{"TwoFilesInAFolder",
                   PathStyle::Posix,
                   "/home/ann/notes" + Nul + "x.txt" + Nul + "y.txt",
                   {"/home/ann/notes/x.txt", "/home/ann/notes/y.txt"}},
        DialogCase{"FilesFromTwoFoldersUnderTheRoot",
                   PathStyle::Posix,
                   "/" + Nul + "home/ann/x.txt" + Nul + "tmp/y.txt",
                   {"/home/ann/x.txt", "/tmp/y.txt"}},
        DialogCase{"ThreeFilesInADriveRoot",
                   PathStyle::Windows,
                   QStringLiteral("C:\\") + Nul + "a.txt" + Nul + "b.txt" + Nul + "c.txt",
                   {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"}},
        DialogCase{"Cancelled", PathStyle::Posix, QString(), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Adding the same path twice keeps both entries, and the export writes each one, so the output
// holds the same block twice.
TEST_F(FileListWindow, SameFileChosenTwiceGivesTwoEntriesBothExported) {
    const QString path = put(QStringLiteral("twice.txt"), "hello");
    fx.ui.openAnswers = {path, path};
    QTest::mouseClick(form().PushButton2, Qt::LeftButton);
    QTest::mouseClick(form().PushButton2, Qt::LeftButton);
    EXPECT_EQ(files(), QStringList({path, path}));

    const QString out = fx.dir.path() + QStringLiteral("/out.txt");
    fx.ui.saveAnswers.push_back(out);
    QTest::mouseClick(form().PushButton7, Qt::LeftButton);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each exported entry is the path, CRLF, a row of dashes as long as the path, CRLF, the file's
    // content, then a blank line. For a 9-character path the row is 9 dashes.
    const QByteArray entry = path.toUtf8() + "\r\n" + QByteArray(path.size(), '-') + "\r\nhello\r\n\r\n";
    EXPECT_EQ(file.readAll(), entry + entry);
}

// ---- Add All File(s) In Folder ------------------------------------------------------------------

// data/ holds files of several kinds, a "~" file, a hidden one (34) and a hidden read-only one (35),
// and two levels of subfolders.
class AddFolderFiles : public FileListWindow {
protected:
    // Builds the tree under data/ before each test; put writes one byte into each file and creates
    // the subfolders as needed.
    void SetUp() override {
        FileListWindow::SetUp();
        for (const char* name : {"a.txt", "B.TXT", "notes.md", "~lock.txt", ".hidden.txt", ".ro.txt", "sub/c.txt",
                                 "sub/deeper/d.Txt", "sub2/e.log"})
            put(QString::fromLatin1(name));
        // Only .ro.txt is made read-only. The walks below still list it, while .hidden.txt and
        // ~lock.txt appear in none of their results.
        QFile::setPermissions(at(QStringLiteral(".ro.txt")), QFile::ReadOwner | QFile::ReadUser);
    }
    // Turns names relative to data/ into full paths in the order given, so each expected list
    // reads in walk order.
    QStringList under(std::initializer_list<const char*> names) const {
        QStringList paths;
        for (const char* n : names)
            paths.append(at(QString::fromLatin1(n)));
        return paths;
    }
};

// Each case runs the whole command once over data/. The expected order gives data/'s own files
// first, then those of sub and sub2, then sub/deeper: each level of the tree comes before the
// next. Matching ignores case, so "txt" takes B.TXT and d.Txt, and "*" takes every kind of file.
TEST_F(AddFolderFiles, ExtensionAnswersPickTheFilesOfTheTreeInWalkOrder) {
    const struct {
        QString answer;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("*"),
         under({".ro.txt", "a.txt", "B.TXT", "notes.md", "sub/c.txt", "sub2/e.log", "sub/deeper/d.Txt"})},
        {QStringLiteral("txt"), under({".ro.txt", "a.txt", "B.TXT", "sub/c.txt", "sub/deeper/d.Txt"})},
        {QStringLiteral(".txt"), {}}, // "*..txt" matches no name
        {QStringLiteral("md"), under({"notes.md"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // The loop shares one window, so the lists, prompts and pointer history are reset for each
        // case, leaving only this run's records.
        form().fileEntries.clear();
        fx.ui.prompts.clear();
        fx.ui.pointerHistory.clear();
        bool idleAtAYield = false;
        // Latches true if any yield of the walk finds the window idle; the busy state must cover
        // the whole walk.
        fx.ui.onYield = [&](int) { idleAtAYield = idleAtAYield || !ws().busy(); };
        fx.ui.promptAnswers.push_back(c.answer);
        // The folder chooser is answered with data/ itself.
        fx.ui.folderAnswers.push_back(root);

        QTest::mouseClick(form().PushButton3, Qt::LeftButton);

        ASSERT_EQ(fx.ui.prompts.size(), 1u);
        EXPECT_EQ(fx.ui.prompts[0].message, ExtensionPrompt);
        EXPECT_EQ(fx.ui.prompts[0].caption, ws().appTitle);
        EXPECT_EQ(files(), c.expected);
        EXPECT_EQ(combined(), c.expected);
        // Both the extension and the chosen folder are written to the settings, so the next run
        // starts from them.
        EXPECT_EQ(fx.settings.values[Keys::Extension], c.answer);
        EXPECT_EQ(fx.settings.values[Keys::LastFolder], root);
        // Busy while the tree is walked, back to the arrow at the end.
        EXPECT_FALSE(idleAtAYield);
        ASSERT_FALSE(fx.ui.pointerHistory.empty());
        EXPECT_EQ(fx.ui.pointerHistory.front(), Ui::Hourglass);
        EXPECT_EQ(fx.ui.pointerHistory.back(), Ui::Arrow);
    }
    EXPECT_TRUE(fx.ui.boxes.empty());
}

// The prompt is prefilled with the stored extension and the chooser starts in the stored folder.
// The newly chosen folder then replaces the stored one.
TEST_F(AddFolderFiles, PromptAndChooserStartFromTheRememberedValues) {
    fx.settings.values[Keys::Extension] = QStringLiteral("md");
    fx.settings.values[Keys::LastFolder] = at(QStringLiteral("sub"));
    fx.ui.promptAnswers.push_back(QStringLiteral("log"));
    fx.ui.folderAnswers.push_back(at(QStringLiteral("sub2")));

    QTest::mouseClick(form().PushButton3, Qt::LeftButton);

    EXPECT_EQ(fx.ui.prompts.at(0).prefilled, QStringLiteral("md"));
    ASSERT_EQ(fx.ui.dialogs.size(), 1u);
    EXPECT_EQ(fx.ui.dialogs[0].kind, QStringLiteral("folder"));
    EXPECT_EQ(fx.ui.dialogs[0].title, QStringLiteral("Please select folder:"));
    EXPECT_EQ(fx.ui.dialogs[0].filterOrStart, at(QStringLiteral("sub")));
    EXPECT_EQ(files(), QStringList{at(QStringLiteral("sub2/e.log"))});
    EXPECT_EQ(fx.settings.values[Keys::LastFolder], at(QStringLiteral("sub2")));
}

// With nothing stored, the prompt offers "txt"; the empty answer just ends the command.
TEST_F(AddFolderFiles, FirstStartPrefillsTxt) {
    fx.ui.promptAnswers.push_back(QString());
    QTest::mouseClick(form().PushButton3, Qt::LeftButton);
    EXPECT_EQ(fx.ui.prompts.at(0).prefilled, QStringLiteral("txt"));
}

// An empty answer ends the command before the folder chooser opens. The stored extension is not
// overwritten, no folder is stored, and the stale combined entry shows that no rebuild ran.
TEST_F(AddFolderFiles, EmptyAnswerEndsWithoutChooserOrRebuild) {
    fx.settings.values[Keys::Extension] = QStringLiteral("md");
    form().combinedEntries.append(QStringLiteral("stale"));
    fx.ui.promptAnswers.push_back(QString());

    QTest::mouseClick(form().PushButton3, Qt::LeftButton);

    EXPECT_TRUE(fx.ui.dialogs.empty());
    EXPECT_EQ(fx.settings.values[Keys::Extension], QStringLiteral("md"));
    EXPECT_FALSE(fx.settings.has(Keys::LastFolder));
    EXPECT_EQ(combined(), QStringList{QStringLiteral("stale")});
}

// The extension is saved as soon as it is answered, so a cancelled chooser keeps it. The stored
// folder stays as it was and nothing is added, yet the rebuild still runs and clears the stale
// marker.
TEST_F(AddFolderFiles, CancelledChooserKeepsTheAnswerAddsNothingAndRebuilds) {
    fx.settings.values[Keys::LastFolder] = at(QStringLiteral("sub"));
    form().combinedEntries.append(QStringLiteral("stale"));
    fx.ui.promptAnswers.push_back(QStringLiteral("*"));
    fx.ui.folderAnswers.push_back(QString());

    QTest::mouseClick(form().PushButton3, Qt::LeftButton);

    EXPECT_EQ(fx.settings.values[Keys::Extension], QStringLiteral("*"));
    EXPECT_EQ(fx.settings.values[Keys::LastFolder], at(QStringLiteral("sub")));
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(combined().isEmpty());
}

// With every settings write failing, each of the two writes raises its own box naming the click
// handler. The walk still goes on to add notes.md.
TEST_F(AddFolderFiles, SettingsThatCannotBeSavedAreReportedAndTheFilesStillAdded) {
    fx.settings.failWrites = true;
    fx.ui.promptAnswers.push_back(QStringLiteral("md"));
    fx.ui.folderAnswers.push_back(root);

    QTest::mouseClick(form().PushButton3, Qt::LeftButton);

    const QString tail = QStringLiteral("\r\rPlease email screenshot of this message to ") + ws().supportAddress;
    EXPECT_EQ(fx.ui.boxTexts(),
              QStringList({QStringLiteral("The settings could not be saved\r\nin Quillory2021/08/31.Form1."
                                          "PushButton3_Click at line 106") +
                               tail,
                           QStringLiteral("The settings could not be saved\r\nin Quillory2021/08/31.Form1."
                                          "PushButton3_Click at line 118") +
                               tail}));
    EXPECT_EQ(fx.ui.boxes.at(0).title, QStringLiteral("Application Error"));
    EXPECT_EQ(files(), under({"notes.md"}));
}

// Started in a yield of a filter pass, the walk waits for the pass and then adds with the answer given.
TEST_F(AddFolderFiles, FolderAddedDuringAFilterPassIsAddedAfterIt) {
    // A filter answer of "zzz" removes nothing, so the list only changes if the folder walk adds
    // to it.
    fill({QStringLiteral("/d/keep.txt")});
    // Answers are taken in order: the filter's prompt gets "zzz" and the folder command's prompt
    // gets "md".
    fx.ui.promptAnswers = {QStringLiteral("zzz"), QStringLiteral("md")};
    fx.ui.folderAnswers.push_back(root);
    QStringList seenAfterClick;
    bool injected = false;
    // Runs only once, in the first yield of the filter pass, and clicks Add All File(s) In Folder
    // there.
    fx.ui.onYield = [&](int) {
        if (injected)
            return;
        injected = true;
        QTest::mouseClick(form().PushButton3, Qt::LeftButton);
        // The click returns without having added anything; the walk runs only once the pass ends.
        seenAfterClick = files();
    };

    QTest::mouseClick(form().PushButton13, Qt::LeftButton);

    EXPECT_EQ(seenAfterClick, QStringList{QStringLiteral("/d/keep.txt")});
    const QStringList expected = {QStringLiteral("/d/keep.txt"), at(QStringLiteral("notes.md"))};
    EXPECT_EQ(files(), expected);
    EXPECT_EQ(combined(), expected);
    EXPECT_FALSE(ws().busy());
}

// ---- Drag and drop ------------------------------------------------------------------------------

TEST_F(AddFolderFiles, DroppedFolderTakesEveryFileWhateverTheExtensionSettings) {
    // Neither the stored extension nor the filter box text limits a dropped folder. Every file is
    // taken except the hidden one and the ~ one.
    fx.settings.values[Keys::Extension] = QStringLiteral("txt");
    form().Text1->setText(QStringLiteral("md"));
    std::vector<bool> busyAtYields;
    // Records the busy state at each yield of the drop's walk.
    fx.ui.onYield = [&](int) { busyAtYields.push_back(ws().busy()); };

    ASSERT_TRUE(dropPaths({root}));

    const QStringList all =
        under({".ro.txt", "a.txt", "B.TXT", "notes.md", "sub/c.txt", "sub2/e.log", "sub/deeper/d.Txt"});
    EXPECT_EQ(files(), all);
    EXPECT_EQ(combined(), all); // file-list entries are copied whatever the filter box says
    // The walk of a dropped folder yields but never shows the hourglass.
    ASSERT_FALSE(busyAtYields.empty());
    EXPECT_EQ(std::count(busyAtYields.begin(), busyAtYields.end(), true), 0);
    EXPECT_TRUE(fx.ui.boxes.empty());
}

TEST_F(AddFolderFiles, DroppedFilesAreTakenAsDroppedInOrderAfterAFoldersFiles) {
    // Each folder expands to its files, in walk order, at its place in the drop. Files are taken
    // verbatim and in drop order, even ~lock.txt, .hidden.txt and a path containing "/./".
    const QStringList dropped = {at(QStringLiteral("sub")), at(QStringLiteral("~lock.txt")),
                                 at(QStringLiteral(".hidden.txt")), at(QStringLiteral("sub2")),
                                 at(QStringLiteral("sub/./c.txt"))};
    ASSERT_TRUE(dropPaths(dropped));
    EXPECT_EQ(files(), QStringList({at(QStringLiteral("sub/c.txt")), at(QStringLiteral("sub/deeper/d.Txt")),
                                    at(QStringLiteral("~lock.txt")), at(QStringLiteral(".hidden.txt")),
                                    at(QStringLiteral("sub2/e.log")), at(QStringLiteral("sub/./c.txt"))}));
}

TEST_F(AddFolderFiles, VanishedDroppedPathIsSkippedAndTheRestHandled) {
    // Neither of the first two paths exists. Both are skipped without a message box, and notes.md
    // is still added and copied into the combined list.
    const QStringList dropped = {at(QStringLiteral("gone.txt")), at(QStringLiteral("gone-folder")),
                                 at(QStringLiteral("notes.md"))};
    ASSERT_TRUE(dropPaths(dropped));
    EXPECT_EQ(files(), QStringList{at(QStringLiteral("notes.md"))});
    EXPECT_EQ(combined(), files());
    EXPECT_TRUE(fx.ui.boxes.empty());
}

TEST_F(FileListWindow, OnlyListsOfLocalFilesMayBeDropped) {
    const QString file = put(QStringLiteral("a.txt"));
    // A drag with any non-local URL is refused as a whole, even when it also carries a local file.
    EXPECT_FALSE(drop(form().ListView1, {QUrl(QStringLiteral("https://www.quillory.example/a.txt"))}));
    EXPECT_FALSE(drop(form().ListView1, {QUrl::fromLocalFile(file), QUrl(QStringLiteral("https://x.example/"))}));

    // Text naming a file is not a URL list, so the drag is refused as soon as it enters.
    QMimeData text;
    text.setText(file);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form().ListView1->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_TRUE(files().isEmpty());

    // A list made only of local URLs is accepted, and the file is added.
    EXPECT_TRUE(drop(form().ListView1, {QUrl::fromLocalFile(file)}));
    EXPECT_EQ(files(), QStringList{file});
}

} // namespace
