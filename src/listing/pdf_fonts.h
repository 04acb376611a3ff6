#pragma once

#include "listing/pdf_object.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QFont>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QString>

namespace quillory {

class PdfFile;

/// The fonts a PDF file shows its text in, embedded at the end with only the glyphs used. Text is
/// written one byte a glyph: each font is shown through resources of 256 codes, each code a glyph
/// of the font, with the character it stands for so that a reader copies and searches the text.
/// Printable ASCII keeps its own code, so the page streams read as the text they show.
class PdfFonts {
public:
    /// A glyph as a page shows it: with the code of resource `resource` ("/F<resource>"), or, for a
    /// font that cannot be embedded (not TrueType), drawn as its outline (`resource` is -1).
    struct Code {
        int resource = -1;
        unsigned char byte = 0;
        float advance = 0; // in thousandths of the font size
    };

    PdfFonts();
    ~PdfFonts();
    PdfFonts(const PdfFonts&) = delete;
    PdfFonts& operator=(const PdfFonts&) = delete;

    /// The number of a font, registered at its first use.
    int fontOf(const QRawFont& font);
    /// The code that shows `glyph` of `font`, standing for `text`.
    Code code(int font, quint32 glyph, const QString& text);
    /// The outline of a glyph at a size of 1000, y downwards, for a font that cannot be embedded.
    QPainterPath outline(int font, quint32 glyph) const;

    /// The font resources by name ("/F0 12 0 R ..."), once written.
    PdfDictionary resources() const;
    /// Writes every font used into `file`.
    void write(PdfFile& file);

private:
    struct Font;
    struct Resource;
    std::vector<std::unique_ptr<Font>> m_fonts;
    std::vector<Resource> m_resources;
    QHash<QString, int> m_byKey;
};

/// A font of the listing: ligatures and kerning off, so that what is copied out is what was written.
QFont PdfRoleFont(const QString& family, bool bold, bool italic, bool mono);

/// Which glyph shows a character in a font, or in the first installed font that has it where the
/// font itself lacks it, as text shaping would choose. Answers are remembered.
class PdfGlyphs {
public:
    struct Glyph {
        int font = -1; // -1: no installed font has the character
        quint32 id = 0;
    };

    PdfGlyphs(PdfFonts& fonts, const QFont& font);
    Glyph glyph(char32_t c);

private:
    Glyph lookUp(char32_t c);

    PdfFonts& m_fonts;
    QFont m_font;
    QRawFont m_raw;
    int m_number;
    std::vector<Glyph> m_bmp; // font -2: not looked up yet
    std::unordered_map<char32_t, Glyph> m_other;
};

} // namespace quillory
