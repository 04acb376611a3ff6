#pragma once

#include <QList>
#include <QtGlobal>

namespace quillory {

/// What a piece of a line is, as far as its colour goes.
enum class HighlightKind : quint8 { Plain, Keyword, Type, String, Comment, Number, Preprocessor, Other };

inline constexpr int HighlightKindCount = 8;

/// `length` bytes of a line from byte `start`, all of one kind.
struct HighlightSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    HighlightKind kind = HighlightKind::Plain;

    friend bool operator==(const HighlightSpan&, const HighlightSpan&) = default;
};

using HighlightSpans = QList<HighlightSpan>;

} // namespace quillory
