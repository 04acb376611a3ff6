#include "platform/qt_ui.h"

#include <gtest/gtest.h>

namespace {

// Checks QtUi's text helpers: displayText turns CRLF, lone CR and LF each into one newline, and
// qtFilter turns pipe-separated filters into Qt name filters.
TEST(QtUi, BoxesShowEveryKindOfLineBreakAsABreak) {
    // "\r\r\r" yields three newlines, so consecutive CRs are never merged.
    EXPECT_EQ(QtUi::displayText(QStringLiteral("a\r\nb\rc\nd\r\r\re")), QStringLiteral("a\nb\nc\nd\n\n\ne"));
}

TEST(QtUi, DialogFiltersBecomeQtNameFilters) {
    const std::pair<QString, QString> cases[] = {
        {"Text Files (*.txt)|*.txt|All Files (*.*)|*.*|", "Text Files (*.txt);;All Files (*)"},
        {"Excel Files (*.xl*)|*.xl*|", "Excel Files (*.xl*)"},
        {"Word Files (*.doc)|*.doc|", "Word Files (*.doc)"},
    };
    for (const auto& [filter, qt] : cases)
        EXPECT_EQ(QtUi::qtFilter(filter), qt) << qPrintable(filter);
}

} // namespace
