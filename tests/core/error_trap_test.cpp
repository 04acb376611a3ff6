/*
 * Tests the error report: ErrorLocation builds the text naming where a failure happened, and
 * ApplicationErrorText joins a description, that place with "at line N", and a closing request.
 * Trap runs statements under line numbers, catches an AppError or a std::runtime_error from each,
 * shows one warning box per failure through ErrorBox, then goes on with the next statement. It
 * keeps the last number it was given, so unnumbered statements, conditions and values that fail
 * are reported under it.
 */
#include "core/error_trap.h"
#include "fakes.h"
#include "scripted_ui.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

const QString Support = QStringLiteral("support@quillory.example");

// ScriptedUi records each box instead of showing it, so its text, title, buttons and icon can be
// checked.
struct TrapTest : ::testing::Test {
    ScriptedUi ui;
    ErrorBox box{ui, QStringLiteral("Application Error"), Support};
    QString location = ErrorLocation(QStringLiteral("Form1"), QStringLiteral("Form_Load"));
};

// A third argument to ErrorLocation replaces the leading name; the location ends in a space so "at
// line N" follows it directly, and "\r\r" comes before the closing sentence.
TEST(ErrorText, IsBuiltExactly) {
    EXPECT_EQ(ErrorLocation(QStringLiteral("Form1"), QStringLiteral("Form_Load")),
              QStringLiteral("in Quillory2021/08/31.Form1.Form_Load "));
    EXPECT_EQ(
        ErrorLocation(QStringLiteral("AddFolder"), QStringLiteral("GetSubDirectories2016"), QStringLiteral("Vantrel")),
        QStringLiteral("in Vantrel2021/08/31.AddFolder.GetSubDirectories2016 "));
    // A description with its own line breaks comes first, unchanged.
    EXPECT_EQ(ApplicationErrorText(QStringLiteral("Disk full\r\nsecond line"),
                                   QStringLiteral("in Quillory2021/08/31.Form1.Form_Load "), 126, Support),
              QStringLiteral("Disk full\r\nsecond line\r\nin Quillory2021/08/31.Form1.Form_Load at line 126\r\r"
                             "Please email screenshot of this message to support@quillory.example"));
}

// The failure at 102 gives one box and the statement at 104 still runs.
TEST_F(TrapTest, ShowsWarningBoxWithOkOnlyAndGoesOn) {
    Trap trap(box, location);
    QStringList ran;
    trap(100, [&] { ran << "100"; });
    trap(102, [&] { throw AppError(QStringLiteral("Type mismatch"), 13); });
    trap(104, [&] { ran << "104"; });
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Type mismatch\r\nin Quillory2021/08/31.Form1.Form_Load at line 102\r\r"
                                               "Please email screenshot of this message to ") +
                                    Support);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(ui.boxes[0].buttons, Ui::Buttons::Ok);
    EXPECT_EQ(ui.boxes[0].icon, Ui::Icon::Warning);
    EXPECT_EQ(ran, QStringList({"100", "104"}));
}

TEST_F(TrapTest, FailureBeforeAnyNumberedStatementReportsLineZero) {
    Trap trap(box, location);
    trap.more([] { throw AppError(QStringLiteral("Early")); });
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("at line 0\r\r")));
}

// The description is the runtime_error's text; each pass fails at 110 with its own box and still
// reaches 112, so three passes give three boxes.
TEST_F(TrapTest, LoopFailingEveryPassShowsOneBoxPerPassAndFinishes) {
    Trap trap(box, location);
    int passes = 0;
    for (int i = 0; i < 3; ++i) {
        trap(110, [&] { throw std::runtime_error("Permission denied"); });
        trap(112, [&] { ++passes; });
    }
    EXPECT_EQ(passes, 3);
    ASSERT_EQ(ui.boxes.size(), 3u);
    for (const auto& b : ui.boxes)
        EXPECT_TRUE(b.text.startsWith(QStringLiteral("Permission denied\r\nin Quillory2021/08/31.Form1.Form_Load at "
                                                     "line 110\r\r")));
}

// A condition that throws counts as true, so the block it guards runs; a condition that returns
// false gives false and no box.
TEST_F(TrapTest, FailingConditionRunsTheBlockItGuards) {
    Trap trap(box, location);
    bool guarded = false;
    if (trap.when(120, []() -> bool { throw AppError(QStringLiteral("Bad")); }))
        trap(122, [&] { guarded = true; });
    EXPECT_TRUE(guarded);
    EXPECT_FALSE(trap.when(124, [] { return false; }));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("at line 120")));
}

TEST_F(TrapTest, UnnumberedStatementCountsUnderTheLastNumber) {
    Trap trap(box, location);
    trap(130, [] {});
    trap.more([] { throw AppError(QStringLiteral("x")); });
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("at line 130")));
}

// value returns the function's result, or the value passed in when the function fails: 5 is kept
// after the throw, 9 is taken.
TEST_F(TrapTest, FailedValueKeepsThePreviousValue) {
    Trap trap(box, location);
    int v = trap.value(140, 5, []() -> int { throw AppError(QStringLiteral("x")); });
    EXPECT_EQ(v, 5);
    EXPECT_EQ(trap.value(142, 5, [] { return 9; }), 9);
}

} // namespace
