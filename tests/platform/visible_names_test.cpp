#include "platform/visible_names.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

// Checks VisibleName, which shows characters that could make one file name look like another as
// "<U+hex>" tags and passes everything else through unchanged. Joiners inside scripts and emoji
// sequences, the tag characters after a flag, and ordinary accented or CJK letters are all kept.
TEST(VisibleNames, CharactersThatLetANamePoseAsAnotherShowAsTheirCodePoints) {
    struct Case {
        QString name;
        QString shown;
    };
    // Each case pairs a name with the text shown for it. Code points above the 16-bit range are
    // written with five hex digits, as in "<U+1BCA0>".
    const std::vector<Case> cases = {
        {QStringLiteral("plain.txt"), QStringLiteral("plain.txt")},
        {QStringLiteral("invoice\u202Egnp.exe"), QStringLiteral("invoice<U+202E>gnp.exe")},
        {QStringLiteral("\u2066a\u2069\u200E\u200F\u061C"),
         QStringLiteral("<U+2066>a<U+2069><U+200E><U+200F><U+061C>")},
        {QStringLiteral("\u202A\u202B\u202C\u202D"), QStringLiteral("<U+202A><U+202B><U+202C><U+202D>")},
        {QStringLiteral("zero\u200Bwidth\u2060joined\uFEFFsoft\u00ADhyphen"),
         QStringLiteral("zero<U+200B>width<U+2060>joined<U+FEFF>soft<U+00AD>hyphen")},
        // Scripts and emoji need the joiners; a flag's tags and other letters stay too.
        {QStringLiteral("\u0915\u094D\u200D\u0937 \U0001F468\u200D\U0001F469 \u0646\u200C\u0645"),
         QStringLiteral("\u0915\u094D\u200D\u0937 \U0001F468\u200D\U0001F469 \u0646\u200C\u0645")},
        {QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E007F"),
         QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E007F")},
        {QStringLiteral("\U0001BCA0\U000E0001"), QStringLiteral("<U+1BCA0><U+E0001>")},
        {QStringLiteral("caf\u00E9 \u65E5\u672C"), QStringLiteral("caf\u00E9 \u65E5\u672C")},
    };
    // Each failure also prints the expected text, so a tag that is missing or extra is easy to
    // spot.
    for (const Case& c : cases)
        EXPECT_EQ(VisibleName(c.name), c.shown) << c.shown.toStdString();
}

} // namespace
