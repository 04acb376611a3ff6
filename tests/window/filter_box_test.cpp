#include "test_files.h"
#include "wait_until.h"
#include "window/main_window.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

using namespace quillory;

namespace {

// A folder of four kinds of files in the folder list, and the window as the program shows it.
struct FilterBox : ::testing::Test {
    void SetUp() override {
        for (const char* name : {"a.cpp", "b.h", "c.md", "d.txt"})
            WriteTestFile(fx.dir.filePath(QStringLiteral("tree/") + QLatin1String(name)), "x");
        fx.load();
        window = std::make_unique<MainWindow>(*fx.form);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), NoTimeLimit));
        fx.form->ListView3_OLEDragDrop({fx.dir.filePath(QStringLiteral("tree"))});
        ASSERT_EQ(listed(), QStringList({"a.cpp", "b.h", "c.md", "d.txt"}));
    }
    void TearDown() override { window.reset(); }

    QStringList listed() const {
        QStringList names;
        for (const QString& path : fx.form->combinedEntries.texts())
            names << QFileInfo(path).fileName();
        return names;
    }
    // Types into the box as a person does, replacing what it held.
    void type(const QString& text) {
        QLineEdit* box = fx.form->Text1;
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    QString statusLine() const { return window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusLine"))->text(); }

    WindowFixture fx;
    std::unique_ptr<MainWindow> window;
};

TEST_F(FilterBox, TheListFollowsTheBoxOnceTheTypingPauses) {
    struct Case {
        const char* typed;
        QStringList listed;
    };
    const Case cases[] = {
        {"cpp", {"a.cpp"}},
        {"cpp,h", {"a.cpp", "b.h"}},
        {"cpp h", {"a.cpp", "b.h"}},
        {".md", {"c.md"}},
        {"*.md", {"c.md"}},
        {"TXT", {"d.txt"}},
        {"*", {"a.cpp", "b.h", "c.md", "d.txt"}},
        {"", {"a.cpp", "b.h", "c.md", "d.txt"}}, // an empty box takes every file, as "*"
        {"txt;md", {}},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        const QStringList before = listed();
        type(typed);
        // Typing alone lists nothing: the list waits for the pause, which only the event loop
        // lets come (the keys are handled without it).
        EXPECT_EQ(listed(), before) << c.typed;
        EXPECT_EQ(fx.settings.values[Keys::Text1], typed) << c.typed;
        WaitUntil([&] { return listed() == c.listed; });
        EXPECT_EQ(listed(), c.listed);
    }
    WaitUntil([&] { return statusLine() == QStringLiteral("No files"); });
    EXPECT_EQ(statusLine(), QStringLiteral("No files"));
    type(QStringLiteral("cpp,h"));
    WaitUntil([&] { return statusLine() == QStringLiteral("2 files, 2 bytes"); });
    EXPECT_EQ(statusLine(), QStringLiteral("2 files, 2 bytes"));
}

TEST_F(FilterBox, EnterListsAtOnceAndEveryEditIsStored) {
    fx.settings.writes.clear();
    type(QStringLiteral("md"));
    EXPECT_EQ(fx.settings.writes, QStringList({"Text1", "Text1", "Text1"})); // emptied, "m", "md"
    QTest::keyClick(fx.form->Text1, Qt::Key_Return);
    EXPECT_EQ(listed(), QStringList{"c.md"});
}

// Whatever command reads the list right after an edit reads what the box names, not what the list
// held before the pause.
TEST_F(FilterBox, AnExportRightAfterTypingListsWhatTheBoxNames) {
    fx.form->Option1->click(); // names only
    const QString target = fx.dir.filePath(QStringLiteral("out.txt"));
    fx.ui.saveAnswers.push_back(target);
    type(QStringLiteral("h"));
    fx.form->PushButton7_Click();
    const QByteArray written = ReadTestFile(target);
    EXPECT_TRUE(written.contains("b.h")) << written.constData();
    EXPECT_FALSE(written.contains("a.cpp")) << written.constData();
    EXPECT_EQ(listed(), QStringList{"b.h"});
}

// A listing reads the box once, as it begins: an edit made while it yields is the next listing's,
// never half of this one.
TEST_F(FilterBox, AnEditDuringAListingIsTheNextListings) {
    WriteTestFile(fx.dir.filePath(QStringLiteral("tree/sub/e.md")), "x");
    WriteTestFile(fx.dir.filePath(QStringLiteral("tree/sub/f.h")), "x");
    type(QStringLiteral("md"));
    QTest::keyClick(fx.form->Text1, Qt::Key_Return);
    ASSERT_EQ(listed(), QStringList({"c.md", "e.md"}));

    bool typed = false;
    fx.ui.onYield = [&](int) {
        if (!std::exchange(typed, true))
            type(QStringLiteral("cpp,h"));
    };
    fx.form->PushButton6_Click(); // the folder list emptied and listed again ...
    fx.form->ListView3_OLEDragDrop({fx.dir.filePath(QStringLiteral("tree"))}); // ... and the folder back
    fx.ui.onYield = nullptr;
    ASSERT_TRUE(typed);
    EXPECT_EQ(listed(), QStringList({"c.md", "e.md"}));
    WaitUntil([&] { return listed() == QStringList({"a.cpp", "b.h", "f.h"}); });
    EXPECT_EQ(listed(), QStringList({"a.cpp", "b.h", "f.h"}));
}

// At start-up the stored filter applies to the folders restored with it, in one listing.
TEST(FilterBoxStart, TheStoredFilterIsReadAsTyped) {
    WindowFixture fx;
    for (const char* name : {"a.cpp", "b.h", "c.md"})
        WriteTestFile(fx.dir.filePath(QStringLiteral("tree/") + QLatin1String(name)), "x");
    fx.settings.values[Keys::Text1] = QStringLiteral("cpp,h");
    fx.settings.values[Keys::ListView3] = fx.dir.filePath(QStringLiteral("tree")) + QStringLiteral("/;");
    Form1& form = fx.load();
    WaitUntil([&] { return form.combinedEntries.count() == 2; });
    EXPECT_EQ(form.combinedEntries.count(), 2);
    EXPECT_TRUE(form.combinedEntries.text(1).endsWith(QStringLiteral("a.cpp")));
    EXPECT_TRUE(form.combinedEntries.text(2).endsWith(QStringLiteral("b.h")));
}

} // namespace
