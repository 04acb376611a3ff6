#pragma once

#include <QString>

namespace quillory {

/// The stand-in for the rich-text control: plain text, a selection, bold, and saving as RTF.
class RichText {
public:
    virtual ~RichText() = default;
    virtual QString text() const = 0;
    /// Replaces the whole text; the formatting goes with it.
    virtual void setText(const QString& text) = 0;
    /// Appends at the end, keeping the formats already set on the earlier text.
    virtual void appendText(const QString& piece) = 0;
    /// Selects `length` characters from position `start` (0-based, in UTF-16 units); a listing may
    /// be longer than an int counts.
    virtual void select(qsizetype start, qsizetype length) = 0;
    virtual void setSelectionBold(bool bold) = 0;
    /// Writes the content as an RTF document to `path`; throws AppError on failure.
    virtual void saveRtf(const QString& path) = 0;
};

} // namespace quillory
