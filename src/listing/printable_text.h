#pragma once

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

/// A name or note as one printable line: characters that could make it pose as another show as
/// VisibleName shows them, and what would not print as itself becomes U+FFFD.
QString PrintableLine(const QString& line);

/// The one character a letter and a combining mark after it compose to (e and U+0301 to é), or 0
/// when they have none.
char32_t Precomposed(char32_t letter, char32_t mark);

/// Text for a terminal line: C0 controls become their control pictures (ESC "␛", BEL "␇", line
/// feed "␊"), DEL "␡" and C1 controls U+FFFD, so no name can move the cursor or retitle the window;
/// characters that could make a name pose as another show as VisibleName shows them.
QString WithVisibleControls(const QString& line);

} // namespace quillory
