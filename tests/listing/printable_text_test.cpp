#include "listing/printable_text.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

// A printed name and a line on a terminal show the characters that could make a name pose as
// another, where they used to drop them or let them reorder the line.
TEST(PrintableText, NamesShowBidiControlsAndInvisibleFormatCharacters) {
    const QString name = QStringLiteral("invoice\u202Egnp.exe");
    EXPECT_EQ(PrintableLine(name), QStringLiteral("invoice<U+202E>gnp.exe"));
    EXPECT_EQ(WithVisibleControls(name + QStringLiteral("\x1b]0;x\x07")),
              QStringLiteral("invoice<U+202E>gnp.exe\u241B]0;x\u2407"));
    EXPECT_EQ(PrintableLine(QStringLiteral("a\u200Bb\u00ADc")), QStringLiteral("a<U+200B>b<U+00AD>c"));
    // Controls on a page are named by their codes (the fonts have no control pictures).
    EXPECT_EQ(PrintableLine(QStringLiteral("x\x1b[1m\tb\u0085.txt")),
              QStringLiteral("x<U+001B>[1m<U+0009>b<U+0085>.txt"));
    // The joiners stay out of the printed line, as before; a terminal keeps them for the script.
    EXPECT_EQ(PrintableLine(QStringLiteral("a\u200Db")), QStringLiteral("ab"));
    EXPECT_EQ(WithVisibleControls(QStringLiteral("a\u200Db")), QStringLiteral("a\u200Db"));
}

} // namespace
