/*
 * Tests for the Help menu show a real MainWindow, drive it by key presses and menu actions, then
 * check the non-modal guide, the guide's HTML and the message boxes the scripted UI records. SetUp
 * loads the fixture form, shows the window and waits for it to be exposed, then clears the
 * recorded boxes so each test sees only its own. Box and guide text are checked against the
 * README's "## " headings read from the source tree, so renaming a section there fails these
 * tests. The last test makes the scripted UI throw to reach the error box.
 */
#include "test_files.h"
#include "wait_until.h"
#include "window/help.h"
#include "window/main_window.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace quillory;

// Help > Help (F1) and Help > About Quillory send a person on to the manual page and the README.
namespace {

// The sections of the README a box names, in double quotes.
QStringList QuotedNames(const QString& text) {
    QStringList names;
    // Captures each run of non-quote characters between a pair of double quotes, so `see "Filter"
    // and "Keys"` yields Filter and Keys; a lone unmatched quote yields nothing.
    static const QRegularExpression Quoted(QStringLiteral("\"([^\"]+)\""));
    for (auto it = Quoted.globalMatch(text); it.hasNext();)
        names.append(it.next().captured(1));
    return names;
}

QStringList ReadmeSections() {
    QStringList sections;
    // Only lines starting exactly with "## " count, so the "#" title and "###" subsections are
    // skipped; mid(3) drops the marker and trimmed() also removes a trailing '\r' from CRLF files.
    for (const QByteArray& line : ReadTestFile(QStringLiteral(QUILLORY_SOURCE_DIR "/README.md")).split('\n'))
        if (line.startsWith("## "))
            sections.append(QString::fromUtf8(line.mid(3)).trimmed());
    return sections;
}

struct HelpMenu : ::testing::Test {
    void SetUp() override {
        fx.load();
        window = std::make_unique<MainWindow>(*fx.form);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), NoTimeLimit));
        // Boxes raised while loading or showing are dropped, so index 0 in each test is the first
        // box the test itself caused.
        fx.ui.boxes.clear();
    }
    // Finds the action by objectName among the menu bar's descendants and returns null if none
    // matches.
    QAction* action(const char* name) { return window->menuBar()->findChild<QAction*>(QString::fromLatin1(name)); }
    // The box's text where it names the manual page and the README's sections.
    static void ExpectPointersIn(const QString& text) {
        EXPECT_TRUE(text.contains(QStringLiteral("man quillory"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("/usr/share/doc/quillory/README.md"))) << qPrintable(text);
        const QStringList named = QuotedNames(text);
        // At least three quoted names are needed, and each must equal a README heading exactly.
        EXPECT_GE(named.size(), 3) << qPrintable(text);
        const QStringList sections = ReadmeSections();
        for (const QString& name : named)
            EXPECT_TRUE(sections.contains(name)) << "no README section " << qPrintable(name);
    }

    WindowFixture fx;
    std::unique_ptr<MainWindow> window;
};

TEST_F(HelpMenu, F1ShowsAGuideAndTheHelpButtonKeepsItsText) {
    QTest::keyClick(window.get(), Qt::Key_F1);
    auto* guide = fx.form->findChild<HelpGuide*>(QStringLiteral("HelpGuide"));
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_FALSE(guide->isModal()); // the window stays usable beside it
    EXPECT_EQ(guide->windowTitle(), QStringLiteral("Quillory Help"));
    const QString text = guide->plainText();
    for (const char* topic :
         {"The file list", "The folder list", "Filter", "Thin the list", "See what will be listed", "Export", "Keys"})
        EXPECT_TRUE(text.contains(QLatin1String(topic))) << topic;
    // It ends with the contact page and where to read more.
    const QString contact =
        QStringLiteral("Questions? Please contact Team Halvorn at https://www.quillory.example/contact");
    ASSERT_TRUE(text.contains(contact)) << qPrintable(text);
    // Only the text from the contact line onward is checked, so the pointers must come after it.
    ExpectPointersIn(text.mid(text.indexOf(contact)));
    // Asked for again, the same guide comes forward.
    action("mnuHelp")->trigger();
    // Triggering the menu item must reuse the open guide rather than add a second HelpGuide to the
    // form.
    EXPECT_EQ(fx.form->findChildren<HelpGuide*>().size(), 1);

    fx.form->PushButton4->click();
    // The button raises exactly one box, holding only the contact line, with an OK button and no
    // icon.
    ASSERT_EQ(fx.ui.boxes.size(), 1u);
    EXPECT_EQ(fx.ui.boxes[0].text, contact);
    EXPECT_EQ(fx.ui.boxes[0].title, QStringLiteral("Quillory"));
    EXPECT_EQ(fx.ui.boxes[0].buttons, Ui::Buttons::Ok);
    EXPECT_EQ(fx.ui.boxes[0].icon, Ui::Icon::None);
}

// The guide names commands as a person finds them: every name in bold is a button's caption, a menu
// item's or a frame's, and every Alt letter it gives presses the button it names.
TEST_F(HelpMenu, TheGuideNamesWhatTheWindowShows) {
    action("mnuListedFiles")->trigger(); // its buttons are named too
    QStringList shown;
    for (QAbstractButton* button : fx.form->findChildren<QAbstractButton*>())
        shown << QString(button->text()).remove(u'&');
    for (QGroupBox* frame : fx.form->findChildren<QGroupBox*>())
        shown << frame->title();
    for (QAction* item : window->menuBar()->findChildren<QAction*>())
        shown << QString(item->text()).remove(u'&').remove(QStringLiteral("..."));
    const QString html = GuideHtml(QString());
    static const QRegularExpression Bold(QStringLiteral("<b>([^<]+)</b>"));
    QStringList named;
    for (auto it = Bold.globalMatch(html); it.hasNext();)
        named << it.next().captured(1);
    ASSERT_GE(named.size(), 15);
    for (const QString& name : named) {
        // Bold names starting with "The " are section headings, not captions, and are not looked
        // up.
        if (!name.startsWith(QStringLiteral("The "))) {
            EXPECT_TRUE(shown.contains(name)) << qPrintable(name);
        }
    }
    // Matches a bold name followed directly by " (<code>Alt+X</code>", capturing the name and the
    // one letter.
    static const QRegularExpression WithAlt(QStringLiteral("<b>([^<]+)</b> \\(<code>Alt\\+(.)</code>"));
    int letters = 0;
    // The loop increment counts every matched Alt pair, and at least ten must be checked.
    for (auto it = WithAlt.globalMatch(html); it.hasNext(); ++letters) {
        const QRegularExpressionMatch m = it.next();
        QPushButton* button = nullptr;
        // If several buttons share a caption, the last one found is used.
        for (QPushButton* b : fx.form->findChildren<QPushButton*>())
            if (QString(b->text()).remove(u'&') == m.captured(1))
                button = b;
        ASSERT_NE(button, nullptr) << qPrintable(m.captured(1));
        // mnemonic() reads the letter after '&' in the caption, so "E&xport" gives Alt+X, which
        // must equal the guide's letter.
        EXPECT_EQ(QKeySequence::mnemonic(button->text()), QKeySequence(QStringLiteral("Alt+") + m.captured(2)))
            << qPrintable(m.captured(1));
    }
    EXPECT_GE(letters, 10);
}

TEST_F(HelpMenu, AboutNamesTheSamePlaces) {
    action("mnuAbout")->trigger();
    ASSERT_EQ(fx.ui.boxes.size(), 1u);
    ExpectPointersIn(fx.ui.boxes[0].text);
    EXPECT_EQ(fx.ui.boxes[0].buttons, Ui::Buttons::Ok);
}

TEST_F(HelpMenu, AFailureShowsTheErrorBoxWithTheItemsLocation) {
    bool failed = false;
    fx.ui.onBox = [&](const ScriptedUi::Box&) {
        // std::exchange returns the old flag and sets it, so only the first box throws and the
        // second box is the error report.
        if (!std::exchange(failed, true))
            throw AppError(QStringLiteral("Out of memory"), 7);
    };
    action("mnuAbout")->trigger();
    ASSERT_EQ(fx.ui.boxes.size(), 2u);
    // The error box must name where the failure happened, and it must carry its own title.
    EXPECT_TRUE(fx.ui.boxes[1].text.contains(QStringLiteral(".Form1.mnuAbout_Click at line 100")))
        << qPrintable(fx.ui.boxes[1].text);
    EXPECT_EQ(fx.ui.boxes[1].title, QStringLiteral("Application Error"));
}

} // namespace
