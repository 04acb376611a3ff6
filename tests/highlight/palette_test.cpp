#include "highlight/highlight_palette.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

// On a black-and-white printer every kind still prints in a grey of its own, and none so light
// that it is hard to read on white paper.
TEST(HighlightPalette, GreysStayApartAndReadable) {
    constexpr int minimumStep = 18;
    constexpr int lightestReadable = 150;
    for (int a = 0; a < HighlightKindCount; ++a) {
        const int greyA = HighlightGrey(HighlightColour(static_cast<HighlightKind>(a)));
        EXPECT_LE(greyA, lightestReadable) << "kind " << a;
        for (int b = a + 1; b < HighlightKindCount; ++b) {
            const int greyB = HighlightGrey(HighlightColour(static_cast<HighlightKind>(b)));
            EXPECT_GE(std::abs(greyA - greyB), minimumStep) << "kinds " << a << " and " << b;
        }
    }
    EXPECT_EQ(HighlightColour(HighlightKind::Plain), (HighlightRgb{0, 0, 0}));
}

TEST(HighlightPalette, GreyIsLuma) {
    EXPECT_EQ(HighlightGrey({0, 0, 0}), 0);
    EXPECT_EQ(HighlightGrey({255, 255, 255}), 255);
    EXPECT_EQ(HighlightGrey({255, 0, 0}), 76);
    EXPECT_EQ(HighlightGrey({0, 255, 0}), 150);
    EXPECT_EQ(HighlightGrey({0, 0, 255}), 29);
}

} // namespace
