/*
 * Turns laid-out rows of listing text into PDF content-stream operators. PdfTextRole maps
 * characters to glyphs of the fonts PdfFonts provides, placing each at an x with its advance,
 * measures rows and shortens them with an ellipsis. PdfContent writes the placed glyphs between BT
 * and ET, changing colour and font only where they change, moving to a row by Td or by the
 * next-line operators, and gathering glyphs into strings shown by Tj or TJ. Glyphs with no font
 * resource are drawn afterwards as filled outlines. Rules and raw graphics close any open text
 * block first, and take returns the stream and leaves the writer empty.
 */
#include "listing/pdf_page_text.h"

#include "highlight/highlight_palette.h"
#include "listing/pdf_object.h"
#include "listing/printable_text.h"

#include <cmath>

#include <QPainterPath>
#include <QRawFont>

namespace quillory {

namespace {

// A shift this small between where a glyph is and where the one before it left the pen is not worth
// writing out.
constexpr qreal Tolerance = 0.005;

// Only the string delimiters need a backslash here; every other byte, font codes among them, goes
// in as it is.
void Escape(std::string& out, unsigned char byte) {
    switch (byte) {
    case '(':
    case ')':
    case '\\':
        out += '\\';
        out += char(byte);
        break;
    case '\r': // a reader takes a bare carriage return in a string for a line feed
        out += "\\r";
        break;
    default:
        out += char(byte);
    }
}

void AppendOutline(std::string& out, const QPainterPath& path, qreal size, qreal x, qreal y, quint8 ink) {
    // Outline coordinates are taken in thousandths of the font size, as advances are, so at size 9
    // one unit is 0.009.
    const qreal scale = size / 1000;
    // q and Q keep the colour and the cm translation to this one glyph, whose origin moves to (x,
    // y) on the page.
    out += "q " + PdfInkColour(ink) + " 1 0 0 1 " + PdfNumber(x) + ' ' + PdfNumber(y) + " cm ";
    // Qt's y grows downward and PDF's upward, so y is negated.
    auto point = [&](qreal px, qreal py) { return PdfNumber(px * scale) + ' ' + PdfNumber(-py * scale) + ' '; };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            out += point(e.x, e.y) + "m ";
        } else if (e.isLineTo()) {
            out += point(e.x, e.y) + "l ";
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            out += point(e.x, e.y) + point(c2.x, c2.y) + point(end.x, end.y) + "c ";
            i += 2;
        }
    }
    // f fills the glyph's contours by the nonzero winding rule.
    out += "f Q\n";
}

} // namespace

std::string PdfInkColour(quint8 ink) {
    const HighlightRgb rgb = InkColour(ink);
    // Equal channels are written as one grey level: 128, 128, 128 gives 128/255, about 0.502, so
    // "0.5 g". Mark ink also sets the stroke colour with G, which rule relies on.
    if (rgb.red == rgb.green && rgb.green == rgb.blue) {
        const std::string grey = PdfNumber(rgb.red / 255.0);
        return ink == MarkInk ? grey + " g " + grey + " G" : grey + " g";
    }
    // Any other colour sets the fill only, with rg.
    return PdfNumber(rgb.red / 255.0) + ' ' + PdfNumber(rgb.green / 255.0) + ' ' + PdfNumber(rgb.blue / 255.0) + " rg";
}

PdfTextRole::PdfTextRole(PdfFonts& fonts, const QFont& font, qreal size)
    : m_fonts(fonts), m_glyphs(fonts, font), m_size(size) {
    // Ascent, descent and leading are read from a raw font at `size` pixels, so they are in the
    // units of the size text is set in.
    QRawFont raw = QRawFont::fromFont(font);
    raw.setPixelSize(size);
    m_ascent = raw.ascent();
    m_descent = raw.descent();
    m_leading = raw.leading();
}

bool PdfTextRole::place(char32_t c, qreal x, quint8 ink, PlacedGlyph& placed, qreal& advance) {
    const PdfGlyphs::Glyph glyph = m_glyphs.glyph(c);
    // A negative font means no font in PdfFonts has the character.
    if (glyph.font < 0)
        return false;
    placed.font = glyph.font;
    placed.glyph = glyph.id;
    placed.code = m_fonts.code(glyph.font, glyph.id, QString::fromUcs4(&c, 1));
    placed.x = x;
    placed.ink = ink;
    // Advances are in thousandths of the font size: 600 at size 9 moves the pen 5.4.
    advance = placed.code.advance * m_size / 1000;
    return true;
}

qreal PdfTextRole::line(const QString& text, qreal x, quint8 ink, std::vector<PlacedGlyph>& out) {
    for (const char32_t c : PrintableLine(text).toUcs4()) {
        PlacedGlyph placed;
        qreal advance = 0;
        // The placeholder stands in for a character no font has; where even that has no glyph the
        // character is dropped and the pen does not move.
        if (place(c, x, ink, placed, advance) || place(Placeholder, x, ink, placed, advance)) {
            out.push_back(placed);
            x += advance;
        }
    }
    return x;
}

qreal PdfTextRole::width(const QString& text) {
    std::vector<PlacedGlyph> glyphs;
    // Lays the text out from 0 and discards the glyphs, so the returned end is its width.
    return line(text, 0, 0, glyphs);
}

QString PdfTextRole::elided(const QString& text, qreal available) {
    if (width(text) <= available)
        return text;
    const QList<uint> chars = PrintableLine(text).toUcs4();
    QString left;
    QString right;
    const QString ellipsis(QChar(0x2026));
    qsizetype head = 0;
    qsizetype tail = chars.size();
    // Characters are taken from both ends in turn while the shortened line still fits.
    for (bool fromLeft = true; head < tail; fromLeft = !fromLeft) {
        const char32_t c = fromLeft ? chars[head] : chars[tail - 1];
        const QString candidate = fromLeft ? left + QString::fromUcs4(&c, 1) : QString::fromUcs4(&c, 1) + right;
        if (width((fromLeft ? candidate : left) + ellipsis + (fromLeft ? right : candidate)) > available)
            break;
        if (fromLeft) {
            left = candidate;
            ++head;
        } else {
            right = candidate;
            --tail;
        }
    }
    return left + ellipsis + right;
}

void PdfContent::endText() {
    flushSegment();
    // ET is written only where a BT was; with m_open false the next text starts a fresh BT, with
    // its state reset.
    if (m_open)
        m_out += "ET\n";
    m_open = false;
}

void PdfContent::flushSegment() {
    if (m_segment.empty())
        return;
    if (m_segmentAdjusted) {
        // T* moves to the next row by the leading set with TL, and ' moves there and shows one
        // string, so a row right below needs no Td.
        m_out += m_nextLine ? "T*[" : "[";
        m_out += m_segment;
        m_out += "]TJ\n";
    } else {
        m_out += m_segment;
        m_out += m_nextLine ? "'\n" : "Tj\n";
    }
    m_segment.clear();
    m_segmentAdjusted = false;
    m_nextLine = false;
}

void PdfContent::text(const std::vector<PlacedGlyph>& glyphs, qreal size, qreal baseline) {
    if (glyphs.empty())
        return;
    // Baselines are measured from the page's top, and PDF's y from its foot.
    const qreal y = m_pageHeight - baseline;
    std::vector<const PlacedGlyph*> outlines;
    bool placed = false;
    bool inString = false;
    auto closeString = [&] {
        if (inString)
            m_segment += ')';
        inString = false;
    };
    for (const PlacedGlyph& g : glyphs) {
        // A glyph with no font resource cannot be shown as text; it is kept aside and drawn as an
        // outline once the text is closed.
        if (g.code.resource < 0) {
            outlines.push_back(&g);
            continue;
        }
        if (!m_open) {
            m_out += "BT\n";
            if (m_leading > 0)
                m_out += PdfNumber(m_leading) + " TL\n";
            m_open = true;
            // Unknown values, so the first glyph of a block always sets colour and font.
            m_resource = m_ink = -1;
            m_lineX = m_lineY = 0;
        }
        if (g.ink != m_ink || g.code.resource != m_resource || size != m_size) {
            closeString();
            flushSegment();
            if (g.ink != m_ink)
                m_out += PdfInkColour(g.ink) + '\n';
            // Tf carries the size too, so a new size alone also writes it.
            if (g.code.resource != m_resource || size != m_size)
                m_out += "/F" + std::to_string(g.code.resource) + ' ' + PdfNumber(size) + " Tf\n";
            m_ink = g.ink;
            m_resource = g.code.resource;
            m_size = size;
        }
        if (!placed) {
            // A row right below the one before starts with the next line; any other moves there.
            if (std::abs(g.x - m_lineX) <= Tolerance && m_leading > 0 && std::abs(m_lineY - m_leading - y) <= Tolerance)
                m_nextLine = true;
            else
                m_out += PdfNumber(g.x - m_lineX) + ' ' + PdfNumber(y - m_lineY) + " Td\n";
            // Td moves from the start of the current row, so that start is kept here, apart from
            // the pen. Example: leading 11, the last row at y 700, this one at the same x and y
            // 689: 700 - 11 - 689 = 0, so T* or ' is written instead of "0 -11 Td".
            m_lineX = g.x;
            m_lineY = y;
            m_pen = g.x;
            placed = true;
        }
        if (std::abs(m_pen - g.x) > Tolerance) {
            closeString();
            // TJ numbers are thousandths of the size and are subtracted from the position: a glyph
            // 0.9 right of the pen at size 9 gives -0.9·1000/9 = -100, which moves it right.
            m_segment += PdfNumber((m_pen - g.x) * 1000 / size);
            m_segmentAdjusted = true;
        }
        if (!inString) {
            m_segment += '(';
            inString = true;
            // A "(" with anything before it in the segment follows a number or an earlier string,
            // which only TJ can carry.
            if (m_segment.size() > 1 && !m_segmentAdjusted)
                m_segmentAdjusted = true; // a second string in one operator
        }
        Escape(m_segment, g.code.byte);
        // The pen ends where this glyph leaves it, so the next glyph is compared with that.
        m_pen = g.x + g.code.advance * size / 1000;
    }
    closeString();
    flushSegment();
    if (!outlines.empty()) {
        // Outlines are path operators, which may not stand inside BT and ET.
        endText();
        for (const PlacedGlyph* g : outlines)
            AppendOutline(m_out, m_fonts.outline(g->font, g->glyph), size, g->x, y, g->ink);
    }
}

void PdfContent::rule(qreal x1, qreal x2, qreal y, qreal width, quint8 ink) {
    // Path operators are not allowed inside BT and ET, so any text block is closed first.
    endText();
    const std::string level = PdfNumber(m_pageHeight - y);
    // For mark ink the grey sets the stroke as well; any other ink gets a black stroke through "0
    // G", since PdfInkColour sets only the fill then.
    m_out += PdfInkColour(ink) + (ink == MarkInk ? "" : " 0 G") + ' ' + PdfNumber(width) + " w " + PdfNumber(x1) + ' ' +
             level + " m " + PdfNumber(x2) + ' ' + level + " l S\n";
}

void PdfContent::graphics(const std::string& operators) {
    endText();
    m_out += operators;
}

std::string PdfContent::take() {
    endText();
    // m_out is reset explicitly, because a moved-from string is left valid but in an unspecified
    // state.
    std::string out = std::move(m_out);
    m_out = std::string();
    return out;
}

} // namespace quillory
