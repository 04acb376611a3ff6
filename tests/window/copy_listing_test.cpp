/*
 * Drives Copy Listing through the Edit menu action of a MainWindow built over a loaded
 * WindowFixture, then checks the clipboard, the scripted boxes, the pointer history and the
 * progress calls. Each test lists files by appending their paths to both the file list and the
 * combined list, which is the list a listing reads. The cases cover several behaviours: the size
 * question asked before any file is read, the hourglass and progress while the listing is built,
 * and the UTF-8 payload under two MIME names. They also cover the clearing of an earlier listing
 * of this program, a copy held back until a running walk ends, and an empty list.
 */
#include "export/markdown_export.h"
#include "export/markdown_format.h"
#include "test_files.h"
#include "window/main_window.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>

using namespace quillory;

// Copy Listing as a person uses it: Edit > Copy Listing, the question first when the listing would
// be large, then the hourglass and the progress bar, then the Markdown listing on the clipboard.
namespace {

// Sizes in the cases are whole mebibytes, so 21 * MiB is 22,020,096 bytes, which the question
// shows as "21.0 MB".
constexpr qint64 MiB = 1024 * 1024;
// A marker put on the clipboard before each copy; finding it afterwards shows that the copy left
// the clipboard alone.
const QString Before = QStringLiteral("before");

struct CopyListingWindow : ::testing::Test {
    // The window is made after load() so that its menu carries the actions; the boxes and pointer
    // changes of start-up are then dropped, so each test sees only its own.
    void SetUp() override {
        fx.load();
        window = std::make_unique<MainWindow>(*fx.form);
        fx.ui.boxes.clear();
        fx.ui.pointerHistory.clear();
        QGuiApplication::clipboard()->setText(Before);
    }

    // Triggers the action found by its object name, as a click on the menu item does.
    void copy() { window->menuBar()->findChild<QAction*>(QStringLiteral("mnuCopyListing"))->trigger(); }
    QString put(const QString& name, const QByteArray& bytes) {
        // Writes the file into the temporary folder and lists it, returning its full path so that
        // tests can name it in expectations.
        const QString path = WriteTestFile(fx.dir.filePath(name), bytes);
        list(path);
        return path;
    }
    // A file of `size` bytes that takes no room on the disk (and reads as NUL bytes).
    QString putSized(const QString& name, qint64 size) {
        const QString path = WriteTestFile(fx.dir.filePath(name), {});
        QFile(path).resize(size);
        list(path);
        return path;
    }
    void list(const QString& path) {
        // Both lists take the path: fileEntries as the file list shows it, and combinedEntries as
        // the list the copy reads.
        fx.form->fileEntries.append(path);
        fx.form->combinedEntries.append(path);
    }
    static QString clipboardText() { return QGuiApplication::clipboard()->text(); }

    WindowFixture fx;
    std::unique_ptr<MainWindow> window;
};

TEST_F(CopyListingWindow, AsksFromTheFileSizesBeforeItReadsAnything) {
    // Three 7 MiB files also total 21 MiB, so the question states the sum of all sizes rather than
    // the largest file.
    const QString question = QStringLiteral("The listing holds 21.0 MB. Copy it to the clipboard all the same?");
    struct Case {
        const char* what;
        bool contents;
        std::vector<qint64> sizes;
        QString asked; // empty: no question
    };
    const std::vector<Case> cases = {
        {"contents of a 21 MB file", true, {21 * MiB}, question},
        {"contents of three 7 MB files", true, {7 * MiB, 7 * MiB, 7 * MiB}, question},
        {"contents of a 19 MB file", true, {19 * MiB}, {}},
        {"the name of a 21 MB file", false, {21 * MiB}, {}},
    };
    // Counts files across all cases so that each file gets a new name; only the combined list is
    // cleared per case, and the file list keeps the earlier files.
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.form->combinedEntries.clear();
        fx.ui.boxes.clear();
        fx.ui.progressValues.clear();
        fx.ui.pointerHistory.clear();
        QGuiApplication::clipboard()->setText(Before);
        (c.contents ? fx.form->Option2 : fx.form->Option1)->click();
        for (const qint64 size : c.sizes)
            putSized(QStringLiteral("f%1.bin").arg(++file), size);
        // 99 means that no box was seen; the hook overwrites it with the number of progress values
        // present when the box came, which must be 0.
        std::size_t progressWhenAsked = 99;
        std::vector<int> pointerWhenAsked;
        fx.ui.onBox = [&](const ScriptedUi::Box&) {
            progressWhenAsked = fx.ui.progressValues.size();
            pointerWhenAsked = fx.ui.pointerHistory;
        };
        // Only a case that expects the question scripts an answer, so an unexpected box in the
        // other cases fails the test.
        if (!c.asked.isEmpty())
            fx.ui.answers.push_back(Ui::Answer::No);

        copy();

        // Without a question the copy goes ahead and the marker is replaced.
        if (c.asked.isEmpty()) {
            EXPECT_TRUE(fx.ui.boxes.empty());
            EXPECT_NE(clipboardText(), Before);
            continue;
        }
        ASSERT_EQ(fx.ui.boxes.size(), 1u);
        EXPECT_EQ(fx.ui.boxes[0].text, c.asked);
        EXPECT_EQ(fx.ui.boxes[0].title, QStringLiteral("Quillory"));
        EXPECT_EQ(fx.ui.boxes[0].buttons, Ui::Buttons::YesNo);
        EXPECT_EQ(fx.ui.boxes[0].icon, Ui::Icon::None);
        // Nothing built yet when it asks, and nothing after No.
        EXPECT_EQ(progressWhenAsked, 0u);
        EXPECT_TRUE(pointerWhenAsked.empty());
        EXPECT_TRUE(fx.ui.progressValues.empty());
        EXPECT_TRUE(fx.ui.pointerHistory.empty());
        EXPECT_EQ(clipboardText(), Before);
    }
}

TEST_F(CopyListingWindow, YesCopiesTheLargeListing) {
    fx.form->Option4->click(); // file names only
    // 21 MiB of 'x' is above the question's limit while contents are selected by default, so one
    // box is shown and Yes lets the copy go on.
    const QByteArray contents(21 * MiB, 'x');
    put(QStringLiteral("big.txt"), contents);
    fx.ui.answers.push_back(Ui::Answer::Yes);
    copy();
    ASSERT_EQ(fx.ui.boxes.size(), 1u);
    // The expected clipboard is the Markdown form of one entry: the heading, a blank line, a text
    // fence, the raw bytes, the closing fence and a blank line.
    const QByteArray expected =
        MarkdownHeading(QStringLiteral("big.txt")).toUtf8() + "\n\n```text\n" + contents + "\n```\n\n";
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")) == expected);
}

TEST_F(CopyListingWindow, BuildsUnderTheHourglassWithTheProgressOfAnExport) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        put(QString::fromLatin1(name), "text\n");
    std::vector<int> pointerWhileBuilding;
    // Records the pointer at each yield, which happens while the entries are being built.
    fx.ui.onYield = [&](int) { pointerWhileBuilding.push_back(fx.ui.pointer()); };

    copy();

    EXPECT_TRUE(fx.ui.boxes.empty());
    ASSERT_FALSE(pointerWhileBuilding.empty());
    for (const int pointer : pointerWhileBuilding)
        EXPECT_EQ(pointer, Ui::Hourglass);
    // The pointer switches once to the hourglass and once back to the arrow, with nothing in
    // between.
    EXPECT_EQ(fx.ui.pointerHistory, (std::vector<int>{Ui::Hourglass, Ui::Arrow}));
    ASSERT_EQ(fx.ui.progressValues.size(), 4u);
    // With three files, each finished entry adds 100/3: 33.33, then 66.67, then 100. The final 0
    // and the "Progress Bar" caption reset the bar.
    EXPECT_NEAR(fx.ui.progressValues[0], 100.0 / 3, 1e-9);
    EXPECT_NEAR(fx.ui.progressValues[1], 200.0 / 3, 1e-9);
    EXPECT_EQ(fx.ui.progressValues[2], 100);
    EXPECT_EQ(fx.ui.progressValues[3], 0);
    EXPECT_EQ(fx.ui.progressTexts,
              QStringList({QStringLiteral("Processing: a.txt"), QStringLiteral("Processing: b.txt"),
                           QStringLiteral("Processing: c.txt"), QStringLiteral("Progress Bar")}));
}

TEST_F(CopyListingWindow, TheClipboardHoldsTheMarkdownExportAsUtf8UnderBothTextNames) {
    fx.form->Option4->click(); // file names only
    put(QStringLiteral("caf\u00e9.txt"), "na\xc3\xafve \xe6\x97\xa5\xe6\x9c\xac\n");
    put(QStringLiteral("latin.txt"), "caf\xe9\n"); // windows-1252
    put(QStringLiteral("main.cpp"), "int main() {}");
    // The export to a file is made first and read back, so the clipboard is compared with exactly
    // what Export Markdown writes.
    const QString target = fx.dir.filePath(QStringLiteral("out/listing.md"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    // The scripted save answer already has an extension, so none is added to it.
    fx.ui.saveAnswers.push_back(target);
    fx.form->mnuExportMarkdown_Click();
    const QByteArray exported = ReadTestFile(target);
    // These checks show that the export turned both files, the UTF-8 one and the windows-1252 one,
    // into UTF-8 before the clipboard is compared.
    ASSERT_TRUE(exported.contains("## caf\xc3\xa9.txt\n\n```text\nna\xc3\xafve"));
    ASSERT_TRUE(exported.contains("```text\ncaf\xc3\xa9\n```"));

    copy();

    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // Both MIME names hold the same UTF-8 bytes, and text() decodes them back to the same string.
    EXPECT_TRUE(copied->data(QStringLiteral("text/plain;charset=utf-8")) == exported);
    EXPECT_TRUE(copied->data(QStringLiteral("text/plain")) == exported);
    EXPECT_EQ(clipboardText(), QString::fromUtf8(exported));
}

TEST_F(CopyListingWindow, AnEarlierListingIsLetGoBeforeTheNextIsBuilt) {
    put(QStringLiteral("a.txt"), "first\n");
    copy();
    const QString earlier = clipboardText();
    ASSERT_TRUE(earlier.contains(QStringLiteral("first")));
    put(QStringLiteral("b.txt"), "second\n");

    struct Case {
        const char* what;
        QString before;        // on the clipboard when Copy Listing starts; empty: the earlier listing
        QString whileBuilding; // on the clipboard while the new listing is built
    };
    const std::vector<Case> cases = {
        {"this program's listing", {}, QString()},
        {"another program's text", Before, Before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty before means a second copy is made first, so the clipboard holds this program's
        // own listing when the measured copy starts.
        if (c.before.isEmpty())
            copy();
        else
            QGuiApplication::clipboard()->setText(c.before);
        QStringList seen;
        // Samples the clipboard at each yield; the first sample shows what it held while the
        // listing was being built.
        fx.ui.onYield = [&](int) { seen.append(clipboardText()); };
        copy();
        fx.ui.onYield = nullptr;
        ASSERT_FALSE(seen.isEmpty());
        // An earlier listing of this program is emptied from the clipboard while the new one is
        // built, whereas another program's text stays until the new listing replaces it.
        EXPECT_EQ(seen.first(), c.whileBuilding);
        // In both cases the final listing holds both files.
        EXPECT_TRUE(clipboardText().contains(QStringLiteral("second")));
        EXPECT_TRUE(clipboardText().contains(QStringLiteral("first")));
    }
}

TEST_F(CopyListingWindow, ACopyAskedForDuringAnotherWalkWaitsForItsEnd) {
    put(QStringLiteral("a.txt"), "alpha\n");
    QString duringTheWalk;
    // The copy is asked for from inside a walk of the combined list. It runs only after the walk
    // returns, so inside the callback the clipboard still holds the marker.
    fx.ws().walkCombinedList([&] {
        copy();
        duringTheWalk = clipboardText();
    });
    EXPECT_EQ(duringTheWalk, Before);
    EXPECT_TRUE(clipboardText().contains(QStringLiteral("alpha")));
}

TEST_F(CopyListingWindow, AnEmptyListSaysSoAndLeavesTheClipboard) {
    // With no files the copy only shows its box: no hourglass is set and the marker stays on the
    // clipboard.
    copy();
    EXPECT_EQ(fx.ui.boxTexts(), QStringList{QStringLiteral("No files added.")});
    EXPECT_EQ(clipboardText(), Before);
    EXPECT_TRUE(fx.ui.pointerHistory.empty());
}

} // namespace
