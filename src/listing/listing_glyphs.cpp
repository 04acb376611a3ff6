#include "listing/listing_glyphs.h"

#include <QGlyphRun>
#include <QTextLayout>

namespace quillory {

namespace {
constexpr quint32 NotLookedUp = 0xFFFFFFFF;
}

void ListingGlyphs::reset(const QFont& font, qreal pixelSize, const QPaintDevice* device, qreal lineWidth) {
    m_font = font;
    m_raw = QRawFont::fromFont(font);
    m_raw.setPixelSize(pixelSize);
    m_device = device;
    m_lineWidth = lineWidth;
    m_bmp.assign(0x10000, NotLookedUp);
    m_other.clear();
}

quint32 ListingGlyphs::glyphFor(char32_t c) {
    if (c < 0x10000) {
        quint32& glyph = m_bmp[c];
        if (glyph == NotLookedUp)
            glyph = lookUp(c);
        return glyph;
    }
    auto found = m_other.find(c);
    if (found == m_other.end())
        found = m_other.insert(c, lookUp(c));
    return *found;
}

bool ListingGlyphs::anyFontHas(char32_t c) {
    auto found = m_anyFont.find(c);
    if (found == m_anyFont.end()) {
        QTextLayout layout(QString::fromUcs4(&c, 1), m_font, m_device);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(m_lineWidth);
        layout.endLayout();
        bool drawn = false;
        // A real font's own character map decides: shaping may put a dotted circle under a lone
        // mark, and Qt's last resort, which draws boxes, has no map and claims every character.
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QRawFont font = run.rawFont();
            drawn = drawn || (!font.fontTable("cmap").isEmpty() && font.supportsCharacter(c));
        }
        found = m_anyFont.insert(c, drawn);
    }
    return *found;
}

quint32 ListingGlyphs::lookUp(char32_t c) const {
    const QList<quint32> glyphs = m_raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
    return glyphs.size() == 1 ? glyphs.first() : 0;
}

} // namespace quillory
