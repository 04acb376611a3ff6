/*
 * Tests QtUi's text helpers and its dialogs. The helpers are plain conversions: line breaks for
 * display, filter strings into Qt name filters, and chosen paths into one NUL-separated string.
 * Each dialog test opens a real modal dialog. Before the call it arms a zero-delay timer, which
 * fires inside the dialog's own event loop, finds the dialog as the active modal widget, records
 * what it shows, then presses keys or cancels so the blocking call returns. HomeAt points HOME at
 * a temporary folder, so the save dialog's fallback folders belong to the test.
 */
#include "platform/qt_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace quillory;

namespace {

TEST(QtUi, BoxesShowEveryKindOfLineBreakAsABreak) {
    // "\r\n" is one break and each lone "\r" is another, so "d\r\r\re" gives three breaks between
    // d and e.
    EXPECT_EQ(QtUi::displayText(QStringLiteral("a\r\nb\rc\nd\r\r\re")), QStringLiteral("a\nb\nc\nd\n\n\ne"));
}

TEST(QtUi, DialogFiltersBecomeQtNameFilters) {
    // Each filter is pairs of a label and a pattern, each ended by "|". Only the labels survive,
    // joined by ";;", with "(*.*)" turned into "(*)", and the final "|" adds no empty filter.
    const std::pair<QString, QString> cases[] = {
        {"Text Files (*.txt)|*.txt|All Files (*.*)|*.*|", "Text Files (*.txt);;All Files (*)"},
        {"Excel Files (*.xl*)|*.xl*|", "Excel Files (*.xl*)"},
        {"Word Files (*.docx)|*.docx|", "Word Files (*.docx)"},
    };
    for (const auto& [filter, qt] : cases)
        EXPECT_EQ(QtUi::qtFilter(filter), qt) << qPrintable(filter);
}

TEST(QtUi, ChosenFilesComeBackEachUnderItsOwnFolder) {
    const QChar nul(0);
    struct Case {
        QStringList chosen;
        QString joined;
    };
    // One file comes back as its path; several come back as the deepest folder they all share,
    // then each path relative to it, NUL-separated. For example, /home/me/a.txt and /tmp/b.txt
    // share only "/", giving "/", "home/me/a.txt", "tmp/b.txt".
    const std::vector<Case> cases = {
        {{}, {}},
        {{"/data/a.txt"}, "/data/a.txt"},
        {{"/data/a.txt", "/data/b.txt"}, QStringList{"/data", "a.txt", "b.txt"}.join(nul)},
        {{"/data/x/a.txt", "/data/y/b.txt", "/data/c.txt"},
         QStringList{"/data", "x/a.txt", "y/b.txt", "c.txt"}.join(nul)},
        {{"/home/me/a.txt", "/tmp/b.txt"}, QStringList{"/", "home/me/a.txt", "tmp/b.txt"}.join(nul)},
        {{"/a.txt", "/b.txt"}, QStringList{"/", "a.txt", "b.txt"}.join(nul)},
        // A shared beginning of a folder's name is not a shared folder.
        {{"/data/ab/a.txt", "/data/abc/b.txt"}, QStringList{"/data", "ab/a.txt", "abc/b.txt"}.join(nul)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtUi::joinChosenFiles(c.chosen), c.joined) << qPrintable(c.chosen.join(u' '));
}

// Return answers a question with its default button: Yes, but No where Yes risks something.
TEST(QtUi, ReturnAnswersARiskyQuestionNo) {
    const std::pair<Ui::Buttons, Ui::Answer> cases[] = {{Ui::Buttons::YesNoDefaultNo, Ui::Answer::No},
                                                        {Ui::Buttons::YesNo, Ui::Answer::Yes}};
    for (const auto& [buttons, answer] : cases) {
        bool shown = false;
        // A zero-delay timer fires only once the modal loop of messageBox runs, so the box is up
        // by then.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Without a box the case fails here rather than pressing keys into nothing.
            if (!box) {
                ADD_FAILURE() << "no box is up";
                return;
            }
            shown = true;
            QTest::keyClick(box, Qt::Key_Return);
        });
        QtUi ui(nullptr, {});
        EXPECT_EQ(
            ui.messageBox(QStringLiteral("Write into it?"), QStringLiteral("Quillory"), buttons, Ui::Icon::Warning),
            answer);
        // shown proves the answer came from the Return press on the box.
        EXPECT_TRUE(shown);
    }
}

// What the save dialog showed when it came up.
struct SaveDialogShown {
    bool found = false;
    QString folder;
    QString name;
};

// The real save dialog of a Word export: once it is up, what it shows is noted and `typed` is
// typed into its name field and Return pressed, or the dialog is cancelled when `typed` is empty.
QString SaveWord(const QString& startFolder, const QString& typed, SaveDialogShown& shown) {
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The name field is looked up by the object name that Qt's widget-based file dialog gives
        // it; if no such field exists, the case fails.
        auto* nameField = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!nameField) {
            ADD_FAILURE() << "no save dialog with a name field is up";
            // Closing the modal lets saveFile return, so the test does not hang.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        // Recorded before typing, so name is the name the dialog opened with.
        shown = {true, dialog->directory().absolutePath(), nameField->text()};
        if (typed.isEmpty()) {
            // Rejecting makes saveFile return an empty string.
            dialog->reject();
            return;
        }
        QTest::keyClicks(nameField, typed);
        QTest::keyClick(nameField, Qt::Key_Return);
    });
    QtUi ui(nullptr, {});
    // The filter offers only .docx, and "docx" is the extension expected to be added to a bare
    // name.
    return ui.saveFile(QStringLiteral("Save"), QStringLiteral("Word Files (*.docx)|*.docx|"), startFolder,
                       QStringLiteral("docx"));
}

// HOME pointed elsewhere while it lives, so the documents and home folders are the test's own.
class HomeAt {
public:
    // The previous HOME is kept and put back by the destructor; copying is deleted so only one
    // object restores it.
    explicit HomeAt(const QString& home) : m_old(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(home)); }
    ~HomeAt() { qputenv("HOME", m_old); }
    HomeAt(const HomeAt&) = delete;
    HomeAt& operator=(const HomeAt&) = delete;

private:
    QByteArray m_old;
};

TEST(QtUiSaveDialog, OpensInTheGivenFolderElseTheDocumentsFolderElseHomeWithAnEmptyName) {
    QTemporaryDir home;
    QTemporaryDir chosen;
    ASSERT_TRUE(home.isValid() && chosen.isValid());
    const HomeAt at(home.path());
    const QString documents = home.filePath(QStringLiteral("Documents"));
    struct Case {
        const char* name;
        QString start;
        bool documentsExist;
        QString opensIn;
    };
    // The folder is chosen in this order: a given folder that exists, else HOME's Documents if it
    // exists, else HOME itself. A given folder that no longer exists counts as none given.
    const std::vector<Case> cases = {
        {"the given folder", chosen.path(), true, chosen.path()},
        {"none given", {}, true, documents},
        {"none given, no documents folder", {}, false, home.path()},
        {"a folder that is gone", chosen.filePath(QStringLiteral("gone")), true, documents},
        {"a folder that is gone, no documents folder", chosen.filePath(QStringLiteral("gone")), false, home.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case makes or removes Documents itself, since the case before may have left it the
        // other way.
        if (c.documentsExist)
            ASSERT_TRUE(QDir().mkpath(documents));
        else
            ASSERT_TRUE(QDir(documents).removeRecursively());
        SaveDialogShown shown;
        // An empty typed name cancels the dialog, and a cancelled save returns an empty path.
        EXPECT_EQ(SaveWord(c.start, QString(), shown), QString()); // cancelled
        EXPECT_TRUE(shown.found);
        EXPECT_EQ(shown.folder, c.opensIn);
        // In every case the dialog starts with an empty name field, whatever the folder.
        EXPECT_EQ(shown.name, QString());
    }
}

TEST(QtUiSaveDialog, ANameTypedWithoutAnExtensionGetsTheFormatsOwn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // ".docx" is added only when the typed name has no extension at all, so "notes.text" keeps its
    // own.
    const std::pair<QString, QString> cases[] = {
        {"listing", "listing.docx"},
        {"notes.text", "notes.text"},
        {"listing.docx", "listing.docx"},
    };
    for (const auto& [typed, name] : cases) {
        SCOPED_TRACE(qPrintable(typed));
        SaveDialogShown shown;
        // The result is the full path inside the folder the dialog opened in.
        EXPECT_EQ(SaveWord(folder.path(), typed, shown), folder.filePath(name));
        EXPECT_TRUE(shown.found);
    }
}

} // namespace
