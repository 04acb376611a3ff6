#include "platform/qt_ui.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

TEST(QtUi, BoxesShowEveryKindOfLineBreakAsABreak) {
    EXPECT_EQ(QtUi::displayText(QStringLiteral("a\r\nb\rc\nd\r\r\re")), QStringLiteral("a\nb\nc\nd\n\n\ne"));
}

TEST(QtUi, DialogFiltersBecomeQtNameFilters) {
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

} // namespace
