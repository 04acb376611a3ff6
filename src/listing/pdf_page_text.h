#pragma once

#include "listing/pdf_fonts.h"

#include <string>
#include <vector>

#include <QFont>
#include <QString>

namespace quillory {

/// A glyph placed on a page: x from the left of the page, on the baseline of its line.
struct PlacedGlyph {
    PdfFonts::Code code;
    int font = 0;
    quint32 glyph = 0;
    qreal x = 0;
    quint8 ink = 0; // an index into the palette of PdfInkColour
};

/// The inks: the highlighting kinds by their number (0 is plain black), then the grey of marks.
constexpr quint8 MarkInk = 8;
std::string PdfInkColour(quint8 ink);

/// A font a page sets text in, at one size, with the glyphs other fonts lend it.
class PdfTextRole {
public:
    PdfTextRole(PdfFonts& fonts, const QFont& font, qreal size);

    qreal size() const { return m_size; }
    qreal ascent() const { return m_ascent; }
    qreal descent() const { return m_descent; }
    qreal lineSpacing() const { return m_ascent + m_descent + m_leading; }

    /// The glyph for `c` placed at `x`, with its advance; false when no font has it.
    bool place(char32_t c, qreal x, quint8 ink, PlacedGlyph& placed, qreal& advance);
    /// `text` as one line from `x`; returns where it ends. A character no font has shows as the
    /// placeholder.
    qreal line(const QString& text, qreal x, quint8 ink, std::vector<PlacedGlyph>& out);
    qreal width(const QString& text);
    /// `text` shortened in the middle with "…" to fit `width`.
    QString elided(const QString& text, qreal width);
    PdfGlyphs& glyphs() { return m_glyphs; }

private:
    PdfFonts& m_fonts;
    PdfGlyphs m_glyphs;
    qreal m_size;
    qreal m_ascent = 0;
    qreal m_descent = 0;
    qreal m_leading = 0;
};

/// Appends the operators that show `glyphs`, set at `size`, on the baseline `baseline` of a page
/// `pageHeight` high (both measured from its top).
void AppendText(std::string& out, const std::vector<PlacedGlyph>& glyphs, qreal size, qreal baseline, qreal pageHeight,
                const PdfFonts& fonts);

/// Appends a straight line from (x1, y) to (x2, y), measured from the page's top.
void AppendRule(std::string& out, qreal x1, qreal x2, qreal y, qreal width, quint8 ink, qreal pageHeight);

} // namespace quillory
