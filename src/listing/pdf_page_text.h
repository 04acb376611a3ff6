#pragma once

#include "listing/page_frame.h"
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

/// The colour of an ink as fill operators; the grey of marks also strokes.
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

/// The content of a sheet as it is made: text and lines, in coordinates measured from the top of a
/// page `pageHeight` high. Text stays in one text object while it can, each row moving down from
/// the one before, so that a page of code costs little more than its characters.
class PdfContent {
public:
    explicit PdfContent(const PdfFonts& fonts) : m_fonts(fonts) {}

    void setPageHeight(qreal height) { m_pageHeight = height; }
    /// The distance between rows that a row right below the one before is written with.
    void setLeading(qreal leading) { m_leading = leading; }

    /// Shows `glyphs` set at `size` on the baseline `baseline`.
    void text(const std::vector<PlacedGlyph>& glyphs, qreal size, qreal baseline);
    /// A straight line from (x1, y) to (x2, y).
    void rule(qreal x1, qreal x2, qreal y, qreal width, quint8 ink);
    /// Graphics operators as they are, outside text.
    void graphics(const std::string& operators);

    /// The content made so far; starts afresh.
    std::string take();
    bool empty() const { return m_out.empty(); }

private:
    void endText();
    void flushSegment();

    const PdfFonts& m_fonts;
    std::string m_out;
    qreal m_pageHeight = 0;
    qreal m_leading = 0;
    // The open text object: its font, ink, the start of its current line and the pen.
    bool m_open = false;
    int m_resource = -1;
    qreal m_size = 0;
    int m_ink = -1;
    qreal m_lineX = 0;
    qreal m_lineY = 0;
    qreal m_pen = 0;
    // The strings being gathered for one show operator.
    std::string m_segment;
    bool m_segmentAdjusted = false; // holds shifts: a TJ array
    bool m_nextLine = false;        // shown at the start of the next line
};

} // namespace quillory
