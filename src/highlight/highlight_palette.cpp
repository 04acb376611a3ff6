#include "highlight/highlight_palette.h"

namespace quillory {

HighlightRgb HighlightColour(HighlightKind kind) {
    // Greys from black in steps of about 20 of 255, the order of how much a kind should stand
    // out; the lightest, comments, stays dark enough to read at 9 points.
    switch (kind) {
    case HighlightKind::Plain:
        return {0, 0, 0};
    case HighlightKind::Keyword:
        return {0, 0, 176}; // grey 20
    case HighlightKind::Other:
        return {96, 20, 0}; // 40
    case HighlightKind::Preprocessor:
        return {150, 0, 135}; // 60
    case HighlightKind::Type:
        return {0, 112, 128}; // 80
    case HighlightKind::Number:
        return {210, 64, 0}; // 100
    case HighlightKind::String:
        return {30, 182, 40}; // 120
    case HighlightKind::Comment:
        return {125, 145, 160}; // 141
    }
    return {0, 0, 0};
}

int HighlightGrey(HighlightRgb colour) {
    // Rec. 601 luma, the weights printers and Qt's qGray use for colour to grey.
    return (299 * colour.red + 587 * colour.green + 114 * colour.blue + 500) / 1000;
}

} // namespace quillory
