#pragma once

#include <vector>

#include <QFont>
#include <QHash>
#include <QRawFont>

class QPaintDevice;

namespace quillory {

/// The glyphs a printed listing draws its contents with: which glyph of the monospaced font shows a
/// character, and whether any installed font has one that it lacks. Answers are remembered, as the
/// same few characters come back on every row.
class ListingGlyphs {
public:
    /// Starts over with `font` at `pixelSize`, for lines up to `lineWidth` wide on `device`.
    void reset(const QFont& font, qreal pixelSize, const QPaintDevice* device, qreal lineWidth);

    /// The font the glyphs belong to, for drawing and measuring them.
    const QRawFont& rawFont() const { return m_raw; }
    /// The monospaced font's glyph for `c`; 0 when it has none.
    quint32 glyphFor(char32_t c);
    /// Whether any installed font has `c`: one that none has would otherwise vanish from the page
    /// without a trace.
    bool anyFontHas(char32_t c);

private:
    quint32 lookUp(char32_t c) const;

    QFont m_font;
    QRawFont m_raw;
    const QPaintDevice* m_device = nullptr;
    qreal m_lineWidth = 0;
    std::vector<quint32> m_bmp; // by code unit, for the Basic Multilingual Plane
    QHash<char32_t, quint32> m_other;
    QHash<char32_t, bool> m_anyFont;
};

} // namespace quillory
