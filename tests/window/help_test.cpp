/*
 * Tests two help buttons on the main form. Each click must show exactly one box with the window's
 * title, an OK button only and no icon, and must leave the filter text, the settings, the file
 * list and the shell untouched. The help text takes its contact address from the settings when one
 * is stored, and otherwise falls back to a default without writing it back. An exception thrown
 * while the box is up must produce a second warning box that names the button's handler.
 */
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

using namespace quillory;

namespace {

// The help text used when the settings hold no contact page.
const QString HelpWithDefaultAddress =
    QStringLiteral("Questions? Please contact Team Halvorn at https://www.quillory.example/contact");
// The lines are separated by carriage returns alone, so the expected text must keep them exactly.
const QString FilterHint = QStringLiteral("Only get files with the specified file extension.\r\r* for all files\r"
                                          "txt for all txt files\rhtm for all htm files\retc.");

// Holds a button's object name, the handler name that the error text quotes, and the text its help
// box must show.
struct InfoBox {
    const char* button;
    QString location;
    QString text;
};

const std::vector<InfoBox> InfoBoxes = {
    {"PushButton4", QStringLiteral("PushButton4_Click"), HelpWithDefaultAddress},
    {"PushButton12", QStringLiteral("PushButton12_Click"), FilterHint},
};

struct HelpWindow : ::testing::Test {
    WindowFixture wf;

    // ASSERT_NE returns only from this helper, so a missing button is recorded as a failure and
    // nothing is clicked.
    void click(const char* name) {
        auto* button = wf.form->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
};

TEST_F(HelpWindow, ShowsItsTextWithOkOnlyNoIconAndChangesNothing) {
    wf.load();
    // The filter text and a file-list entry are set up first, so a click that changed either one
    // would be caught.
    wf.form->Text1->setText(QStringLiteral("htm"));
    wf.ws().fileList.append(QStringLiteral("/data/a.txt"));
    for (const InfoBox& info : InfoBoxes) {
        SCOPED_TRACE(info.button);
        // Both records are cleared for each button, so the counts below describe this click alone.
        wf.ui.boxes.clear();
        wf.settings.writes.clear();
        click(info.button);
        ASSERT_EQ(wf.ui.boxes.size(), 1u);
        EXPECT_EQ(wf.ui.boxes[0].text, info.text);
        EXPECT_EQ(wf.ui.boxes[0].title, QStringLiteral("Quillory"));
        EXPECT_EQ(wf.ui.boxes[0].buttons, Ui::Buttons::Ok);
        EXPECT_EQ(wf.ui.boxes[0].icon, Ui::Icon::None);
        EXPECT_EQ(wf.form->Text1->text(), QStringLiteral("htm"));
        EXPECT_EQ(wf.settings.values[Keys::Text1], QStringLiteral("htm"));
        EXPECT_TRUE(wf.settings.writes.isEmpty());
        EXPECT_EQ(wf.ws().fileList.texts(), QStringList({QStringLiteral("/data/a.txt")}));
        EXPECT_TRUE(wf.shell.openedUrls.isEmpty());
    }
}

TEST_F(HelpWindow, HelpNamesTheContactPageOfTheSettingsWithoutStoringIt) {
    wf.settings.values[Keys::ContactPage] = QStringLiteral("https://support.halvorn.example/ask?topic=quillory");
    wf.load();
    click("PushButton4");
    EXPECT_EQ(wf.ui.boxTexts(), QStringList({QStringLiteral("Questions? Please contact Team Halvorn at "
                                                            "https://support.halvorn.example/ask?topic=quillory")}));

    // The settings are emptied after loading, so the default text on the second click shows the
    // address is read at each click, not once at load.
    wf.settings.values.clear();
    wf.ui.boxes.clear();
    click("PushButton4");
    EXPECT_EQ(wf.ui.boxTexts(), QStringList({HelpWithDefaultAddress}));
    EXPECT_FALSE(wf.settings.has(Keys::ContactPage));
}

TEST_F(HelpWindow, FailureShowsTheErrorBoxWithTheButtonsLocation) {
    wf.load();
    for (const InfoBox& info : InfoBoxes) {
        SCOPED_TRACE(info.button);
        wf.ui.boxes.clear();
        bool failed = false;
        // This callback runs for every box. std::exchange returns the old flag and sets it, so
        // only the first box throws; the error box that follows does not.
        wf.ui.onBox = [&](const ScriptedUi::Box&) {
            if (!std::exchange(failed, true))
                throw AppError(QStringLiteral("Out of memory"), 7);
        };
        click(info.button);
        // The help box that threw and the error box come first and second.
        ASSERT_EQ(wf.ui.boxes.size(), 2u);
        EXPECT_EQ(wf.ui.boxes[1].text, QStringLiteral("Out of memory\r\nin Quillory2021/08/31.Form1.") + info.location +
                                           QStringLiteral(" at line 100\r\rPlease email screenshot of this message to "
                                                          "support@quillory.example"));
        EXPECT_EQ(wf.ui.boxes[1].title, QStringLiteral("Application Error"));
        EXPECT_EQ(wf.ui.boxes[1].icon, Ui::Icon::Warning);
    }
}

} // namespace
