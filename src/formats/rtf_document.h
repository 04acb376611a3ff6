#pragma once

#include "formats/text_blocks.h"
#include "platform/rich_text.h"

#include <map>

#include <QByteArray>

namespace quillory {

class OutputFile;

/// The rich-text control's stand-in: text with bold runs, saved by our own RTF writer. Bold runs are
/// names, in the control's font; the others are contents, in a fixed-pitch one.
class RtfDocument : public RichText {
public:
    RtfDocument();
    QString text() const override { return m_text.toString(); }
    void setText(const QString& text) override;
    /// The appended text is not bold until a selection over it is made bold.
    void appendText(const QString& piece) override;
    void select(qsizetype start, qsizetype length) override;
    void setSelectionBold(bool bold) override;
    void saveRtf(const QString& path) override;

    /// The whole RTF document as saveRtf writes it.
    QByteArray toRtf() const;
    /// Whether the character at `position` (0-based) is bold.
    bool isBold(qsizetype position) const;

private:
    template <class Sink> void writeRtf(Sink& sink) const;
    void setBold(qsizetype from, qsizetype to, bool bold);

    TextBlocks m_text;
    // Where the format changes: position -> bold from there on. Always holds position 0.
    std::map<qsizetype, bool> m_bold;
    qsizetype m_selStart = 0;
    qsizetype m_selLength = 0;
};

} // namespace quillory
