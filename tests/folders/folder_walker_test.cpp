/*
 * Tests GetSubDirectories2016, which extends a FolderSet in place with subfolders on a
 * backslash-style MemoryFileSystem, and the file and folder lookups GetFilesInFolder,
 * IsExistingFile and IsFolder. The fixture's fs can be told to mark folders with attribute words,
 * mark roots, or fail listings and attribute lookups with error numbers. The tests then check
 * which entries remain in the set, their order, and which message boxes the scripted ui recorded.
 */
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

const QString WalkerLocation = QStringLiteral("in Vantrel2021/08/31.AddFolder.GetSubDirectories2016 ");

// Builds the text the walker's warning box is expected to show, from the error description and the
// line number the box reports.
QString walkerBox(const QString& description, int line) {
    return description + QStringLiteral("\r\n") + WalkerLocation + QStringLiteral("at line ") + QString::number(line) +
           QStringLiteral("\r\rPlease email screenshot of this message to support@quillory.example");
}

// Inherits WorkspaceFixture, so fs, ui and ws are members. walk takes the set by value, lets the
// walker add to it, and returns the result.
struct WalkerTest : ::testing::Test, WorkspaceFixture {
    FolderSet walk(FolderSet set, bool recurse) {
        GetSubDirectories2016(ws, set, recurse);
        return set;
    }
};

// alpha comes before Beta even though Beta was added first. Both children come before either
// grandchild. Without recursion, only the first level is added. The walker yields at least once
// and shows no box.
TEST_F(WalkerTest, AddsSubfoldersBreadthFirstAndOnlyTheFirstLevelWithoutRecursion) {
    fs.addFolder(QStringLiteral("C:\\Top\\Beta\\Deep"));
    fs.addFolder(QStringLiteral("C:\\Top\\alpha\\Inner"));
    fs.addFile(QStringLiteral("C:\\Top\\file.txt"));

    EXPECT_EQ(
        walk({QStringLiteral("C:\\Top\\")}, true),
        QStringList({QStringLiteral("C:\\Top\\"), QStringLiteral("C:\\Top\\alpha\\"), QStringLiteral("C:\\Top\\Beta\\"),
                     QStringLiteral("C:\\Top\\alpha\\Inner\\"), QStringLiteral("C:\\Top\\Beta\\Deep\\")}));
    EXPECT_EQ(walk({QStringLiteral("C:\\Top\\")}, false),
              QStringList({QStringLiteral("C:\\Top\\"), QStringLiteral("C:\\Top\\alpha\\"),
                           QStringLiteral("C:\\Top\\Beta\\")}));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_GT(ui.yields, 0);
}

// Children are built by appending to the parent's own text, so the doubled separator in "C:\\\\"
// carries into every descendant.
TEST_F(WalkerTest, KeepsTheParentsTextAsItStandsForItsSubfolders) {
    fs.addFolder(QStringLiteral("C:\\Data\\Sub"));
    fs.markRoot(QStringLiteral("C:\\"));
    EXPECT_EQ(
        walk({QStringLiteral("C:\\\\")}, true),
        QStringList({QStringLiteral("C:\\\\"), QStringLiteral("C:\\\\Data\\"), QStringLiteral("C:\\\\Data\\Sub\\")}));
}

// word is the attribute word given to the folder, and walked says whether that folder and its
// child are expected in the set.
struct WordCase {
    int word;
    bool walked;
};

class AttributeWordTest : public WalkerTest, public ::testing::WithParamInterface<WordCase> {};

// Only the words 22 and 1046 leave the folder out, together with its subtree. Neighbouring values
// such as 18, 23 and 1040 are walked normally.
TEST_P(AttributeWordTest, LeavesOutExactly22And1046WithTheirSubtrees) {
    fs.addFolder(QStringLiteral("C:\\Top\\Keep\\Deep"));
    fs.addFolder(QStringLiteral("C:\\Top\\Odd"), GetParam().word);
    fs.addFolder(QStringLiteral("C:\\Top\\Odd\\Inner"));

    QStringList expected = {QStringLiteral("C:\\Top\\"), QStringLiteral("C:\\Top\\Keep\\")};
    if (GetParam().walked)
        expected << QStringLiteral("C:\\Top\\Odd\\");
    expected << QStringLiteral("C:\\Top\\Keep\\Deep\\");
    if (GetParam().walked)
        expected << QStringLiteral("C:\\Top\\Odd\\Inner\\");
    EXPECT_EQ(walk({QStringLiteral("C:\\Top\\")}, true), expected);
}

INSTANTIATE_TEST_SUITE_P(Words, AttributeWordTest,
                         ::testing::Values(WordCase{22, false}, WordCase{1046, false}, WordCase{18, true},
                                           WordCase{1040, true}, WordCase{9238, true}, WordCase{23, true}));

// An entry already in the set keeps its place even with word 22, but its child is added only once
// its folder is marked as a root.
TEST_F(WalkerTest, A22FolderPassedInStaysButIsNotEnteredUnlessItIsARoot) {
    fs.addFolder(QStringLiteral("C:\\Sys"), 22);
    fs.addFolder(QStringLiteral("C:\\Sys\\Child"));
    EXPECT_EQ(walk({QStringLiteral("C:\\Sys\\")}, true), QStringList({QStringLiteral("C:\\Sys\\")}));

    fs.addFolder(QStringLiteral("D:\\"), 22);
    fs.addFolder(QStringLiteral("D:\\Child"));
    fs.markRoot(QStringLiteral("D:\\"));
    EXPECT_EQ(walk({QStringLiteral("D:\\")}, true),
              QStringList({QStringLiteral("D:\\"), QStringLiteral("D:\\Child\\")}));
}

// The name containing U+2013 is refused along with its subtree. The 260-character name is refused
// too, and "." and ".." are skipped.
TEST_F(WalkerTest, SkipsRefusedNamesDotsAndOverlongNamesOrPaths) {
    fs.addFolder(QStringLiteral("C:\\Top\\Old\u2013Stuff\\Inner"));
    fs.addFolder(QStringLiteral("C:\\Top\\Fine"));
    fs.addFolder(QStringLiteral("C:\\Top\\") + QString(260, u'n'));
    fs.addRawSubfolderName(QStringLiteral("C:\\Top"), QStringLiteral("."));
    fs.addRawSubfolderName(QStringLiteral("C:\\Top"), QStringLiteral(".."));
    EXPECT_EQ(walk({QStringLiteral("C:\\Top\\")}, true),
              QStringList({QStringLiteral("C:\\Top\\"), QStringLiteral("C:\\Top\\Fine\\")}));

    // An entry of 260 characters or more stays in the set but is not walked.
    const QString longEntry = QStringLiteral("C:\\") + QString(251, u'x') + QStringLiteral("\\Deep\\");
    // "C:\\" (3) plus 251 characters plus "\\Deep\\" (6) gives 260 characters, so the entry is
    // kept but its child is not walked.
    fs.addFolder(longEntry + QStringLiteral("Sub"));
    EXPECT_EQ(walk({longEntry}, true), QStringList({longEntry}));
}

// Error numbers 70 and 76, from a listing or from an attribute lookup, drop that folder quietly.
// This happens even to an entry passed in, such as C:\\Locked\\.
TEST_F(WalkerTest, DropsFoldersThatCannotBeListedWithoutAMessage) {
    for (int number : {70, 76}) {
        // Assigning a fresh file system clears the failures left over from the previous error
        // number.
        MemoryFileSystem fresh(u'\\');
        fs = fresh;
        fs.addFolder(QStringLiteral("C:\\Locked\\Sub"));
        fs.addFolder(QStringLiteral("C:\\Open\\Shut\\Under"));
        fs.addFolder(QStringLiteral("C:\\Open\\Fine"));
        fs.failSubfolders(QStringLiteral("C:\\Locked\\"), number);
        fs.failSubfolders(QStringLiteral("C:\\Open\\Shut\\"), number);
        // A folder whose lookup itself fails leaves the set the same way.
        fs.addFolder(QStringLiteral("C:\\Open\\Unseen\\Below"));
        fs.failAttributes(QStringLiteral("C:\\Open\\Unseen\\"), number);
        EXPECT_EQ(walk({QStringLiteral("C:\\Locked\\"), QStringLiteral("C:\\Open\\")}, true),
                  QStringList({QStringLiteral("C:\\Open\\"), QStringLiteral("C:\\Open\\Fine\\")}))
            << number;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(WalkerTest, RemovesTheFirstEqualEntryAndGoesOnWithTheNext) {
    fs.addFolder(QStringLiteral("C:\\Gone\\"));
    fs.addFolder(QStringLiteral("C:\\B\\Sub"));
    fs.failSubfolders(QStringLiteral("C:\\Gone\\"), 70);
    EXPECT_EQ(walk({QStringLiteral("C:\\Gone\\"), QStringLiteral("C:\\Gone\\"), QStringLiteral("C:\\B\\")}, false),
              QStringList({QStringLiteral("C:\\B\\"), QStringLiteral("C:\\B\\Sub\\")}));
}

// Error 5 on an attribute lookup shows a box but keeps the folder. Error 57 on Zed's listing only
// stops that listing, so Lost is never found.
TEST_F(WalkerTest, OtherFailuresShowTheWalkersBoxAndTheWalkGoesOn) {
    fs.addFolder(QStringLiteral("C:\\Top\\Flaky\\Under"));
    fs.addFolder(QStringLiteral("C:\\Top\\Zed"));
    fs.failAttributes(QStringLiteral("C:\\Top\\Flaky\\"), 5, QStringLiteral("Invalid procedure call or argument"));
    // A listing that fails for another reason ends that listing only, without a message.
    fs.addFolder(QStringLiteral("C:\\Top\\Zed\\Lost"));
    fs.failSubfolders(QStringLiteral("C:\\Top\\Zed\\"), 57, QStringLiteral("Device I/O error"));

    const FolderSet set = walk({QStringLiteral("C:\\Top\\")}, true);

    // Looked up in the deeper walk, then tested before it joins the set: two boxes, and the
    // failing test counts as passed, so the folder and its subfolders are kept.
    EXPECT_EQ(set, QStringList({QStringLiteral("C:\\Top\\"), QStringLiteral("C:\\Top\\Flaky\\"),
                                QStringLiteral("C:\\Top\\Zed\\"), QStringLiteral("C:\\Top\\Flaky\\Under\\")}));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, walkerBox(QStringLiteral("Invalid procedure call or argument"), 110));
    EXPECT_EQ(ui.boxes[1].text, walkerBox(QStringLiteral("Invalid procedure call or argument"), 154));
    for (const auto& box : ui.boxes) {
        EXPECT_EQ(box.title, QStringLiteral("Quillory"));
        EXPECT_EQ(box.icon, Ui::Icon::Warning);
        EXPECT_EQ(box.buttons, Ui::Buttons::Ok);
    }
}

// Only names are returned, in listing order. Folders are excluded, while hidden and system files
// are included. The pattern matches regardless of case, so "*.txt" matches sys.TXT.
TEST_F(WalkerTest, GetFilesInFolderListsFilesOnlyInListingOrder) {
    fs.addFolder(QStringLiteral("C:\\Empty"));
    EXPECT_TRUE(GetFilesInFolder(ws, QStringLiteral("C:\\Empty"), QStringLiteral("*.*")).isEmpty());

    fs.addFile(QStringLiteral("C:\\Data\\b.txt"));
    fs.addFile(QStringLiteral("C:\\Data\\Hidden.txt"), FileSystem::Hidden | FileSystem::Archive);
    fs.addFile(QStringLiteral("C:\\Data\\sys.TXT"), FileSystem::System | FileSystem::Hidden);
    fs.addFile(QStringLiteral("C:\\Data\\a.doc"));
    fs.addFolder(QStringLiteral("C:\\Data\\folder.txt"));
    EXPECT_EQ(GetFilesInFolder(ws, QStringLiteral("C:\\Data"), QStringLiteral("*.txt")),
              QStringList({QStringLiteral("b.txt"), QStringLiteral("Hidden.txt"), QStringLiteral("sys.TXT")}));
    // A trailing separator on the folder is accepted. "*.*" returns all four files and not the
    // folder.
    EXPECT_EQ(GetFilesInFolder(ws, QStringLiteral("C:\\Data\\"), QStringLiteral("*.*")).size(), 4);

    EXPECT_TRUE(IsExistingFile(ws, QStringLiteral("C:\\Data\\Hidden.txt")));
    EXPECT_FALSE(IsExistingFile(ws, QStringLiteral("C:\\Data\\folder.txt")));
    EXPECT_TRUE(IsFolder(ws, QStringLiteral("C:\\Data\\folder.txt")));
    EXPECT_FALSE(IsFolder(ws, QStringLiteral("C:\\Data\\b.txt")));
    EXPECT_FALSE(IsFolder(ws, QStringLiteral("C:\\Missing")));
    // When the attribute lookup fails with 70, IsFolder answers false instead of raising an error.
    fs.failAttributes(QStringLiteral("C:\\Data"), 70);
    EXPECT_FALSE(IsFolder(ws, QStringLiteral("C:\\Data")));
}

} // namespace
