/*
 * Collects the glyphs a PDF listing shows and writes them out as embedded fonts. fontOf registers
 * each distinct font once under a six-letter subset tag. code gives every glyph a byte in one of
 * that font's 256-code resources and remembers it. write, called after the pages are made, emits
 * one shared one-byte CMap, then a subsetted font file and descriptor for each font that got
 * codes, then a Type0 font for each resource with its CID font, glyph map, widths and ToUnicode
 * map. PdfGlyphs finds which registered font and glyph show a character, falling back to the font
 * Qt's text layout picks.
 */
#include "listing/pdf_fonts.h"

#include "listing/pdf_file.h"

#include <algorithm>
#include <cstring>
#include <hb-subset.h>
#include <hb.h>
#include <memory>

#include <QGlyphRun>
#include <QTextLayout>
#include <QtEndian>

namespace quillory {

namespace {

// One byte of a shown string picks one of these codes, so a resource never holds more than this
// many glyphs.
constexpr int Codes = 256;
constexpr qreal UnitSize = 1000; // fonts are measured at this size: advances in thousandths of an em
// Font -2 marks a cache slot not filled yet, apart from -1, which is a character looked up and
// found in no font.
const PdfGlyphs::Glyph GlyphNotLookedUp{-2, 0};

// The tables a TrueType font needs to draw its glyphs in a PDF; the rest (layout, names, kerning)
// is for text engines, not for a page whose glyphs are already placed.
constexpr const char* OutlineTables[] = {"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head",
                                         "hhea", "hmtx", "loca", "maxp", "post", "prep"};

// Packs a four-character table tag into the big-endian number the table directory stores, first
// character in the high byte.
quint32 TagOf(const char* name) {
    return quint32(quint8(name[0])) << 24 | quint32(quint8(name[1])) << 16 | quint32(quint8(name[2])) << 8 |
           quint32(quint8(name[3]));
}

// The table is padded with zero bytes to a multiple of four and summed as big-endian 32-bit words
// that wrap around; a 5-byte table is summed as two words, the second ending in three zero bytes.
quint32 Checksum(const QByteArray& table) {
    quint32 sum = 0;
    QByteArray padded = table;
    padded.append(QByteArray((4 - padded.size() % 4) % 4, '\0'));
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + i);
    return sum;
}

// The font file made again from the tables Qt hands out, so that any font Qt draws with (a file,
// a face of a collection, an application font) can be embedded the same way.
QByteArray FontFileOf(const QRawFont& font) {
    std::vector<std::pair<const char*, QByteArray>> tables;
    for (const char* tag : OutlineTables) {
        QByteArray table = font.fontTable(tag);
        if (!table.isEmpty())
            tables.emplace_back(tag, std::move(table));
    }
    // Table-directory search fields: power is the largest power of two not above the table count
    // and selector is its base-2 logarithm; with 12 tables power is 8, selector 3, the search
    // range 128 and the range shift 12*16-128 = 64.
    const auto count = quint16(tables.size());
    quint16 power = 1;
    quint16 selector = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++selector;
    }
    // A 12-byte header, then one 16-byte record per table, all before any table data.
    QByteArray file(12 + 16 * count, '\0');
    char* head = file.data();
    qToBigEndian<quint32>(0x00010000, head);
    qToBigEndian<quint16>(count, head + 4);
    qToBigEndian<quint16>(quint16(power * 16), head + 6);
    qToBigEndian<quint16>(selector, head + 8);
    qToBigEndian<quint16>(quint16(count * 16 - power * 16), head + 10);
    for (size_t i = 0; i < tables.size(); ++i) {
        const QByteArray& table = tables[i].second;
        char* record = file.data() + 12 + 16 * i;
        qToBigEndian<quint32>(TagOf(tables[i].first), record);
        qToBigEndian<quint32>(Checksum(table), record + 4);
        // The offset is the file's length before this table is appended; the zero padding after
        // each table keeps every later offset a multiple of four.
        qToBigEndian<quint32>(quint32(file.size()), record + 8);
        qToBigEndian<quint32>(quint32(table.size()), record + 12);
        file.append(table);
        file.append(QByteArray((4 - table.size() % 4) % 4, '\0'));
    }
    return file;
}

// A missing or short head or hhea table thus gives zero metrics rather than a read past its end.
qint16 Signed16(const QByteArray& table, qsizetype at) {
    return table.size() >= at + 2 ? qFromBigEndian<qint16>(table.constData() + at) : qint16(0);
}

// The font's PostScript name (name 6 of its naming table), as readers list it; empty when it has none.
QString PostScriptName(const QByteArray& table) {
    // Naming-table header: record count at 2, string storage offset at 4, then 12-byte records
    // from 6 holding platform, name ID at 6, length at 8 and offset at 10. A record past the
    // table's end stops the loop, and a string past its end is skipped.
    if (table.size() < 6)
        return {};
    const auto count = qFromBigEndian<quint16>(table.constData() + 2);
    const auto strings = qFromBigEndian<quint16>(table.constData() + 4);
    for (int i = 0; i < count && 6 + 12 * (i + 1) <= table.size(); ++i) {
        const char* record = table.constData() + 6 + qsizetype(12) * i;
        const auto platform = qFromBigEndian<quint16>(record);
        const auto nameId = qFromBigEndian<quint16>(record + 6);
        const auto length = qFromBigEndian<quint16>(record + 8);
        const auto offset = qFromBigEndian<quint16>(record + 10);
        if (nameId != 6 || strings + offset + length > table.size())
            continue;
        const char* text = table.constData() + strings + offset;
        // Platform 1 strings are read as single bytes; any other platform as big-endian UTF-16
        // pairs, an odd trailing byte being dropped.
        if (platform == 1)
            return QString::fromLatin1(text, length);
        QString name;
        for (int j = 0; j + 1 < length; j += 2)
            name += QChar(qFromBigEndian<quint16>(text + j));
        return name;
    }
    return {};
}

// A character of a resource as text: UTF-16 in hexadecimal, without a byte order mark.
std::string HexText(const QString& text) {
    // Under the form stated here, 'A' becomes "<FEFF0041>" and so "<0041>".
    const std::string hex = PdfValue::text(text).bytes(); // "<FEFF....>"
    return '<' + hex.substr(5);
}

// Both the CID fonts and the shared CMap name the Identity system, so a CID means only what the
// font's glyph map says.
PdfValue IdentitySystem() {
    PdfDictionary system;
    system.set("Registry", PdfValue::literal("Adobe"))
        .set("Ordering", PdfValue::literal("Identity"))
        .set("Supplement", PdfValue::integer(0));
    return system;
}

// Lets unique_ptr free each HarfBuzz object with its own destroy function.
template <auto Destroy> struct HbDestroy {
    template <typename T> void operator()(T* object) const { Destroy(object); }
};
using HbBlob = std::unique_ptr<hb_blob_t, HbDestroy<hb_blob_destroy>>;
using HbFace = std::unique_ptr<hb_face_t, HbDestroy<hb_face_destroy>>;
using HbSubsetInput = std::unique_ptr<hb_subset_input_t, HbDestroy<hb_subset_input_destroy>>;

// The font file with only `used` glyphs, their numbers kept, so the codes written on the pages
// still name them; the whole file where HarfBuzz cannot cut it down.
template <typename Glyphs> std::string SubsetFontFile(const QByteArray& whole, const Glyphs& used) {
    // The blob reads whole's bytes in place, so whole must outlive it; the result is copied into
    // the returned string before the blobs are released.
    const HbBlob blob(
        hb_blob_create(whole.constData(), unsigned(whole.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    const HbFace face(hb_face_create(blob.get(), 0));
    HbFace subset;
    if (const HbSubsetInput input(hb_subset_input_create_or_fail()); input) {
        // RETAIN_GIDS keeps every glyph at its old number, because the glyph maps and codes name
        // glyphs by those numbers. Failing to make the input or the subset leaves subset empty,
        // and the whole file is embedded.
        hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
        hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
        // Entries of used are (glyph, code) pairs; only the glyph number goes into the set.
        for (const auto& entry : used)
            hb_set_add(glyphs, entry.first);
        subset.reset(hb_subset_or_fail(face.get(), input.get()));
    }
    const HbBlob embedded(subset ? hb_face_reference_blob(subset.get()) : hb_blob_reference(blob.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(embedded.get(), &length);
    return std::string(data, length);
}

} // namespace

// byGlyph holds the code each glyph was first given; resources lists this font's resource indexes
// in order of creation; the object numbers are set by write.
struct PdfFonts::Font {
    QRawFont raw;
    bool embeddable = false;
    bool fixedPitch = false;
    std::unordered_map<quint32, Code> byGlyph;
    std::vector<int> resources;
    int fileObject = 0;
    int descriptorObject = 0;
    QString name; // PostScript-like, for the dictionaries
};

// Per code byte: the glyph, the text it stands for, its advance and whether the byte is taken;
// object is the Type0 font's number, set by write.
struct PdfFonts::Resource {
    int font = 0;
    int object = 0;
    quint32 glyphs[Codes] = {};
    QString texts[Codes];
    float advances[Codes] = {};
    bool used[Codes] = {};
};

PdfFonts::PdfFonts() = default;
PdfFonts::~PdfFonts() = default;

int PdfFonts::fontOf(const QRawFont& raw) {
    // Fonts are told apart by family, style name, weight and style, so two QRawFonts of one face
    // share one number and one set of resources.
    const QString key = raw.familyName() + u'\n' + raw.styleName() + u'\n' + QString::number(raw.weight()) + u'\n' +
                        QString::number(int(raw.style()));
    if (const auto found = m_byKey.constFind(key); found != m_byKey.constEnd())
        return *found;
    auto font = std::make_unique<Font>();
    font->raw = raw;
    // At pixel size 1000 advances come out in thousandths of an em, the unit the PDF widths take.
    font->raw.setPixelSize(UnitSize);
    // Only TrueType outlines (glyf and loca) are embedded; other fonts get codes with resource -1.
    font->embeddable = !raw.fontTable("glyf").isEmpty() && !raw.fontTable("loca").isEmpty();
    const QByteArray post = raw.fontTable("post");
    // The post table's isFixedPitch word at offset 12, nonzero for a monospaced font, which feeds
    // the descriptor's flags.
    font->fixedPitch = post.size() >= 16 && qFromBigEndian<quint32>(post.constData() + 12) != 0;
    QString given = PostScriptName(raw.fontTable("name"));
    if (given.isEmpty())
        given = raw.familyName() + u'-' + raw.styleName();
    // A subset's name starts with a tag of six capitals, the tag telling the subsets apart.
    QString name;
    // The tag spells the font's index in base 26, lowest digit first: font 0 is AAAAAA, font 1
    // BAAAAA, font 27 BBAAAA.
    for (int n = int(m_fonts.size()), i = 0; i < 6; ++i, n /= 26)
        name += QChar(u'A' + n % 26);
    name += u'+';
    // Only printable ASCII outside the PDF delimiters, '%' and '#' goes into the name, so it can
    // be written as a plain PDF name.
    for (const QChar c : std::as_const(given))
        if (c.unicode() > 0x20 && c.unicode() < 0x7F && !QStringLiteral("()<>[]{}/%#").contains(c))
            name += c;
    font->name = name;
    m_fonts.push_back(std::move(font));
    return m_byKey[key] = int(m_fonts.size() - 1);
}

PdfFonts::Code PdfFonts::code(int fontNumber, quint32 glyph, const QString& text) {
    Font& font = *m_fonts[size_t(fontNumber)];
    // A glyph keeps its first code for good, so a byte of a resource never names two glyphs.
    if (const auto found = font.byGlyph.find(glyph); found != font.byGlyph.end())
        return found->second;
    Code code;
    code.advance = float(font.raw.advancesForGlyphIndexes(QList<quint32>{glyph}).value(0).x());
    if (!font.embeddable)
        return font.byGlyph[glyph] = code;
    // Printable ASCII at its own code where that is free; everything else from the top half on.
    const char16_t ascii =
        text.size() == 1 && text.at(0).unicode() > 0x20 && text.at(0).unicode() < 0x7F ? text.at(0).unicode() : 0;
    auto free = [&](int resource, int byte) { return !m_resources[size_t(resource)].used[byte]; };
    // A glyph standing for printable ASCII takes its own byte if free, else the first free byte
    // that is not printable ASCII. Any other glyph takes the first free byte in the order
    // 0x80–0xFF, 0x00–0x7F, reaching printable ASCII bytes only after the rest.
    for (const int resource : font.resources) {
        if (ascii && free(resource, ascii)) {
            code.resource = resource;
            code.byte = static_cast<unsigned char>(ascii);
            break;
        }
        for (int i = 0; i < Codes && code.resource < 0; ++i) {
            const int byte = (i + 0x80) % Codes; // 0x80..0xFF, then 0x00..0x7F
            if (free(resource, byte) && (byte <= 0x20 || byte >= 0x7F || !ascii)) {
                code.resource = resource;
                code.byte = static_cast<unsigned char>(byte);
            }
        }
        if (code.resource >= 0)
            break;
    }
    // When every resource of the font is full, a new one opens. For example, a fresh font showing
    // 'A' and then 'é' puts 'A' in a new resource at 0x41, and 'é' finds 0x80 free in that same
    // resource.
    if (code.resource < 0) {
        m_resources.emplace_back();
        m_resources.back().font = fontNumber;
        code.resource = int(m_resources.size() - 1);
        font.resources.push_back(code.resource);
        code.byte = static_cast<unsigned char>(ascii ? ascii : 0x80);
    }
    // Each byte records what write needs: glyph for the glyph map, text for ToUnicode, advance for
    // the widths.
    Resource& resource = m_resources[size_t(code.resource)];
    resource.used[code.byte] = true;
    resource.glyphs[code.byte] = glyph;
    resource.texts[code.byte] = text;
    resource.advances[code.byte] = code.advance;
    return font.byGlyph[glyph] = code;
}

QPainterPath PdfFonts::outline(int font, quint32 glyph) const {
    return m_fonts[size_t(font)]->raw.pathForGlyph(glyph);
}

PdfDictionary PdfFonts::resources() const {
    PdfDictionary entries(PdfSpacing::After);
    // A name's number is the resource index that Code.resource carries; references name object 0
    // until write has set them.
    for (size_t i = 0; i < m_resources.size(); ++i)
        entries.set("F" + std::to_string(i), PdfValue::reference(m_resources[i].object));
    return entries;
}

void PdfFonts::write(PdfFile& file) {
    // One character map serves every resource: a byte is the CID, and each resource's
    // CIDToGIDMap says which glyph that is.
    int encoding = 0;
    // Written only when some glyph got a code. The codespace is one byte, and the range maps bytes
    // 00–FF to CIDs 0–255.
    if (!m_resources.empty()) {
        encoding = file.reserve();
        PdfDictionary cmap;
        cmap.set("Type", PdfValue::name("CMap"))
            .set("CMapName", PdfValue::name("Quillory-OneByte"))
            .set("CIDSystemInfo", IdentitySystem());
        file.stream(encoding, cmap,
                    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo " +
                        IdentitySystem().bytes() +
                        " def /CMapName /Quillory-OneByte def /CMapType 1 def\n"
                        "1 begincodespacerange <00> <FF> endcodespacerange\n"
                        "1 begincidrange <00> <FF> 0 endcidrange\n"
                        "endcmap CMapName currentdict /CMap defineresource pop end end\n");
    }
    for (std::unique_ptr<Font>& font : m_fonts) {
        // A font that got no resource, such as one that cannot be embedded, writes no file or
        // descriptor.
        if (font->resources.empty())
            continue;
        font->fileObject = file.reserve();
        PdfDictionary fontFile;
        const std::string data = SubsetFontFile(FontFileOf(font->raw), font->byGlyph);
        // Length1 is the size of the font program as embedded.
        fontFile.set("Length1", PdfValue::integer(static_cast<long long>(data.size())));
        file.stream(font->fileObject, fontFile, data);

        const QByteArray head = font->raw.fontTable("head");
        const QByteArray hhea = font->raw.fontTable("hhea");
        // unitsPerEm sits at offset 18 of head; the floor of 16 keeps the divisor nonzero. For
        // example, 1900 units at 2048 per em scale to 927 thousandths.
        const int units =
            std::max<int>(16, qFromBigEndian<quint16>(head.size() >= 20 ? head.constData() + 18 : "\x08\x00"));
        const auto scaled = [units](int value) { return PdfValue::integer(value * 1000 / units); };
        font->descriptorObject = file.reserve();
        PdfDictionary descriptor;
        // Flags 4 is the symbolic flag, plus 1 for fixed pitch; the box comes from head's xMin to
        // yMax at 36–42, and the ascent and descent from hhea at 4 and 6.
        descriptor.set("Type", PdfValue::name("FontDescriptor"))
            .set("FontName", PdfValue::name(font->name.toStdString()))
            .set("Flags", PdfValue::integer(font->fixedPitch ? 5 : 4))
            .set("FontBBox", PdfArray{scaled(Signed16(head, 36)), scaled(Signed16(head, 38)),
                                      scaled(Signed16(head, 40)), scaled(Signed16(head, 42))})
            .set("ItalicAngle", PdfValue::integer(0))
            .set("Ascent", scaled(Signed16(hhea, 4)))
            .set("Descent", scaled(Signed16(hhea, 6)))
            .set("CapHeight", scaled(Signed16(hhea, 4)))
            .set("StemV", PdfValue::integer(80))
            .set("FontFile2", PdfValue::reference(font->fileObject));
        file.object(font->descriptorObject, descriptor);
    }
    for (Resource& resource : m_resources) {
        const Font& font = *m_fonts[size_t(resource.font)];
        const PdfValue name = PdfValue::name(font.name.toStdString());
        PdfArray widths(PdfSpacing::After);
        // Two big-endian bytes per CID name its glyph; unused bytes stay at glyph 0.
        std::string map(size_t(2) * Codes, '\0');
        std::string unicode;
        int mapped = 0;
        for (int byte = 0; byte < Codes; ++byte) {
            widths.add(PdfValue::number(resource.used[byte] ? resource.advances[byte] : 0));
            map[size_t(2) * size_t(byte)] = char(resource.glyphs[byte] >> 8);
            map[size_t(2) * size_t(byte) + 1] = char(resource.glyphs[byte] & 0xFF);
            if (resource.used[byte] && !resource.texts[byte].isEmpty()) {
                // The one-byte code in hexadecimal, followed by the text it stands for.
                unicode += PdfValue::hex(std::string(1, char(byte))).bytes();
                unicode += ' ';
                unicode += HexText(resource.texts[byte]);
                unicode += '\n';
                ++mapped;
            }
        }
        // The object numbers are reserved before anything is written, so the dictionaries can
        // refer to each other.
        const int cidFont = file.reserve();
        const int gidMap = file.reserve();
        const int toUnicode = file.reserve();
        resource.object = file.reserve();
        PdfDictionary cid;
        cid.set("Type", PdfValue::name("Font"))
            .set("Subtype", PdfValue::name("CIDFontType2"))
            .set("BaseFont", name)
            .set("CIDSystemInfo", IdentitySystem())
            .set("FontDescriptor", PdfValue::reference(font.descriptorObject))
            .set("W", PdfArray{PdfValue::integer(0), std::move(widths)})
            .set("CIDToGIDMap", PdfValue::reference(gidMap));
        file.object(cidFont, cid);
        file.stream(gidMap, PdfDictionary(), std::move(map));
        file.stream(toUnicode, PdfDictionary(),
                    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Quillory-Text def "
                    "/CMapType 2 def\n1 begincodespacerange <00> <FF> endcodespacerange\n" +
                        std::to_string(mapped) + " beginbfchar\n" + unicode +
                        "endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end\n");
        PdfDictionary type0;
        type0.set("Type", PdfValue::name("Font"))
            .set("Subtype", PdfValue::name("Type0"))
            .set("BaseFont", name)
            .set("Encoding", PdfValue::reference(encoding))
            .set("DescendantFonts", PdfArray{PdfValue::reference(cidFont)})
            .set("ToUnicode", PdfValue::reference(toUnicode));
        file.object(resource.object, type0);
    }
}

QFont PdfRoleFont(const QString& family, bool bold, bool italic, bool mono) {
    QFont font(family);
    font.setBold(bold);
    font.setItalic(italic);
    if (mono)
        font.setStyleHint(QFont::Monospace);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Constructing registers the font with fonts; all 65536 BMP slots start as not looked up.
PdfGlyphs::PdfGlyphs(PdfFonts& fonts, const QFont& font)
    : m_fonts(fonts), m_font(font), m_raw(QRawFont::fromFont(font)), m_number(fonts.fontOf(m_raw)),
      m_bmp(0x10000, GlyphNotLookedUp) {}

// BMP answers live in a vector and the rest in a map. Misses (font -1) are stored too, so a
// character no font has is looked up only once.
PdfGlyphs::Glyph PdfGlyphs::glyph(char32_t c) {
    if (c < 0x10000) {
        Glyph& glyph = m_bmp[c];
        if (glyph.font == GlyphNotLookedUp.font)
            glyph = lookUp(c);
        return glyph;
    }
    auto found = m_other.find(c);
    if (found == m_other.end())
        found = m_other.emplace(c, lookUp(c)).first;
    return found->second;
}

PdfGlyphs::Glyph PdfGlyphs::lookUp(char32_t c) {
    const QString text = QString::fromUcs4(&c, 1);
    const QList<quint32> own = m_raw.glyphIndexesForString(text);
    // Glyph 0 is the missing glyph, and a character giving more than one glyph is not taken from
    // this font.
    if (own.size() == 1 && own.first() != 0)
        return {m_number, own.first()};
    // The font text shaping falls back to; only a real font's own character map counts, as Qt's
    // last resort draws boxes and claims every character.
    QTextLayout layout(text, m_font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = font.glyphIndexesForString(text);
        if (!font.fontTable("cmap").isEmpty() && glyphs.size() == 1 && glyphs.first() != 0)
            return {m_fonts.fontOf(font), glyphs.first()};
    }
    // A Glyph with font -1: no font found for the character.
    return {};
}

} // namespace quillory
