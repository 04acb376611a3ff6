#pragma once

#include "platform/visible_names.h"

#include <QString>

namespace quillory {

/// Shown for every character that would not print as itself.
inline constexpr char32_t Placeholder = 0xFFFD;

/// Control characters (tab, line breaks and form feed too: the layout handles those before asking),
/// lone surrogates, noncharacters, the line and paragraph separators and values past U+10FFFF.
bool IsUnprintable(char32_t c);

/// Zero width joiners, the soft hyphen, byte-order marks...: left out rather than shown.
bool IsInvisibleFormat(char32_t c);

/// The cells a printable, visible character fills in the grid: 0 for combining marks, 2 for East
/// Asian wide and full-width characters (as terminals lay them out), 1 for the rest.
int CellsOf(char32_t c);

/// A name or note as one printable line: control characters and characters that could make it pose
/// as another show as their code points ("<U+001B>", "<U+202E>"), and what would not print as itself
/// becomes U+FFFD.
QString PrintableLine(const QString& line);

/// The one character a letter and a combining mark after it compose to (e and U+0301 to é), or 0
/// when they have none.
char32_t Precomposed(char32_t letter, char32_t mark);

} // namespace quillory
