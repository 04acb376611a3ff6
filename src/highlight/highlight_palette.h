#pragma once

#include "highlight/highlight_span.h"

namespace quillory {

struct HighlightRgb {
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;

    friend bool operator==(const HighlightRgb&, const HighlightRgb&) = default;
};

/// The colour text of a kind is printed in on white paper. Every kind keeps a grey of its own when
/// a black-and-white printer turns the colours to grey, and none is too light to read.
HighlightRgb HighlightColour(HighlightKind kind);

/// The grey a printer makes of a colour: luma from 0 (black) to 255 (white).
int HighlightGrey(HighlightRgb colour);

} // namespace quillory
