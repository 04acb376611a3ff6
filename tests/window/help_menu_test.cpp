#include "test_files.h"
#include "window/main_window.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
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
    static const QRegularExpression Quoted(QStringLiteral("\"([^\"]+)\""));
    for (auto it = Quoted.globalMatch(text); it.hasNext();)
        names.append(it.next().captured(1));
    return names;
}

QStringList ReadmeSections() {
    QStringList sections;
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        fx.ui.boxes.clear();
    }
    QAction* action(const char* name) { return window->menuBar()->findChild<QAction*>(QString::fromLatin1(name)); }
    // The box's text where it names the manual page and the README's sections.
    static void ExpectPointersIn(const QString& text) {
        EXPECT_TRUE(text.contains(QStringLiteral("man quillory"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("/usr/share/doc/quillory/README.md"))) << qPrintable(text);
        const QStringList named = QuotedNames(text);
        EXPECT_GE(named.size(), 3) << qPrintable(text);
        const QStringList sections = ReadmeSections();
        for (const QString& name : named)
            EXPECT_TRUE(sections.contains(name)) << "no README section " << qPrintable(name);
    }

    WindowFixture fx;
    std::unique_ptr<MainWindow> window;
};

TEST_F(HelpMenu, F1ShowsTheHelpButtonsTextAndWhereToReadMore) {
    QTest::keyClick(window.get(), Qt::Key_F1);
    fx.form->PushButton4->click();
    ASSERT_EQ(fx.ui.boxes.size(), 2u);
    const QString menuText = fx.ui.boxes[0].text;
    const QString buttonText = fx.ui.boxes[1].text;
    EXPECT_EQ(buttonText,
              QStringLiteral("Questions? Please contact Team Halvorn at https://www.quillory.example/contact"));
    EXPECT_TRUE(menuText.startsWith(buttonText + QStringLiteral("\r\r"))) << qPrintable(menuText);
    EXPECT_FALSE(buttonText.contains(QStringLiteral("man quillory")));
    ExpectPointersIn(menuText.mid(buttonText.size()));
    EXPECT_EQ(fx.ui.boxes[0].title, QStringLiteral("Quillory"));
    EXPECT_EQ(fx.ui.boxes[0].buttons, Ui::Buttons::Ok);
    EXPECT_EQ(fx.ui.boxes[0].icon, Ui::Icon::None);
}

TEST_F(HelpMenu, AboutNamesTheSamePlaces) {
    action("mnuAbout")->trigger();
    ASSERT_EQ(fx.ui.boxes.size(), 1u);
    ExpectPointersIn(fx.ui.boxes[0].text);
    EXPECT_EQ(fx.ui.boxes[0].buttons, Ui::Buttons::Ok);
}

TEST_F(HelpMenu, AFailureShowsTheErrorBoxWithTheItemsLocation) {
    for (const char* item : {"mnuHelp", "mnuAbout"}) {
        SCOPED_TRACE(item);
        fx.ui.boxes.clear();
        bool failed = false;
        fx.ui.onBox = [&](const ScriptedUi::Box&) {
            if (!std::exchange(failed, true))
                throw AppError(QStringLiteral("Out of memory"), 7);
        };
        action(item)->trigger();
        ASSERT_EQ(fx.ui.boxes.size(), 2u);
        EXPECT_TRUE(fx.ui.boxes[1].text.contains(QStringLiteral(".Form1.") + QString::fromLatin1(item) +
                                                 QStringLiteral("_Click at line 100")))
            << qPrintable(fx.ui.boxes[1].text);
        EXPECT_EQ(fx.ui.boxes[1].title, QStringLiteral("Application Error"));
    }
}

} // namespace
