/*
 * Maps each HighlightKind to the lower-case name the highlighting tests print; Preprocessor prints
 * as "preproc".
 */
#pragma once

#include "highlight/highlight_span.h"

namespace quillory {

/// A kind as the highlighting tests print it: "keyword", "comment"...
inline const char* KindName(HighlightKind kind) {
    switch (kind) {
    case HighlightKind::Plain:
        return "plain";
    case HighlightKind::Keyword:
        return "keyword";
    case HighlightKind::Type:
        return "type";
    case HighlightKind::String:
        return "string";
    case HighlightKind::Comment:
        return "comment";
    case HighlightKind::Number:
        return "number";
    case HighlightKind::Preprocessor:
        return "preproc";
    case HighlightKind::Other:
        return "other";
    }
    // A value matching no case falls out of the switch and prints as "?".
    return "?";
}

} // namespace quillory
