#include "formats/sheet_xml.h"

#include "formats/plain_text.h"
#include "formats/xlsx_writer.h"
#include "formats/xml_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace quillory {

namespace {

// The width of a column nobody sized.
constexpr double DefaultColumnWidth = 8.43;

const char SheetStart[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                          "<dimension ref=\"";
const char SheetViews[] = "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
                          "<sheetFormatPr defaultRowHeight=\"15\"/>";
const char SheetEnd[] = "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
                        "footer=\"0.3\"/></worksheet>";

// Readers turn "_xHHHH_" into the character HHHH, so such a run of a cell's own text starts with
// this escaped "_" instead.
const char EscapedUnderscore[] = "_x005F_";

// ASCII characters that stand for themselves in XML text, tab and LF among them.
constexpr std::array<bool, 128> PlainCharacters = [] {
    std::array<bool, 128> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[c] = c != '&' && c != '<' && c != '>' && c != '_';
    plain['\t'] = plain['\n'] = true;
    return plain;
}();

bool IsPlain(char16_t c) {
    return c < 0x80 && PlainCharacters[c];
}

// Counts the bytes of a part without writing them.
struct Counter {
    template <size_t N> void put(const char (&)[N]) { size += N - 1; }
    void put(const char*, qsizetype n) { size += n; }
    void put(char) { ++size; }
    // Takes the plain characters from s[i] on, up to `end`; returns where they stop.
    qsizetype putPlain(const char16_t* s, qsizetype i, qsizetype end) {
        const qsizetype from = i;
        char eight[8];
        while (i < end) {
            if (end - i >= 8 && CopyEightPlain(s + i, eight, u'&', u'<', u'>', u'_'))
                i += 8;
            else if (IsPlain(s[i]))
                ++i;
            else
                break;
        }
        size += i - from;
        return i;
    }
    bool full() const { return false; }

    qint64 size = 0;
};

// Writes into a buffer that has room for the item begun before `end`.
struct Writer {
    template <size_t N> void put(const char (&text)[N]) { put(text, N - 1); }
    void put(const char* text, qsizetype n) {
        std::memcpy(p, text, static_cast<size_t>(n));
        p += n;
    }
    void put(char c) { *p++ = c; }
    qsizetype putPlain(const char16_t* s, qsizetype i, qsizetype stop) {
        while (i < stop) {
            if (stop - i >= 8 && CopyEightPlain(s + i, p, u'&', u'<', u'>', u'_')) {
                p += 8;
                i += 8;
            } else if (IsPlain(s[i])) {
                *p++ = static_cast<char>(s[i++]);
            } else {
                break;
            }
        }
        return i;
    }
    bool full() const { return p >= end; }

    char* p;
    const char* end;
};

bool IsHex(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Whether "_xHHHH_" starts at s[i].
bool IsEscapeRun(const char16_t* s, qsizetype n, qsizetype i) {
    return i + 6 < n && s[i] == u'_' && s[i + 1] == u'x' && IsHex(s[i + 2]) && IsHex(s[i + 3]) && IsHex(s[i + 4]) &&
           IsHex(s[i + 5]) && s[i + 6] == u'_';
}

// The most bytes one UTF-16 unit of a cell becomes.
constexpr qsizetype MaxBytesPerUnit = sizeof EscapedUnderscore - 1;

// Appends s[0, n) as XML text in UTF-8. A NUL, a lone surrogate, U+FFFE and U+FFFF have no XML
// form and become U+FFFD; other control characters but tab and LF become "_xHHHH_", which readers
// turn back into the character; a run "_xHHHH_" of the text itself gets its "_" escaped.
template <class Out> void PutText(Out& out, const char16_t* s, qsizetype n) {
    static const char Hex[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < n;) {
        i = out.putPlain(s, i, n);
        if (i == n)
            break;
        const char16_t c = s[i];
        if (c == 0) {
            out.put(XmlReplacement);
            ++i;
        } else if (c < 0x20) {
            const char escaped[] = {'_', 'x', '0', '0', Hex[c >> 4], Hex[c & 0xF], '_'};
            out.put(escaped, sizeof escaped);
            ++i;
        } else if (c == u'_') {
            if (IsEscapeRun(s, n, i))
                out.put(EscapedUnderscore);
            else
                out.put('_');
            ++i;
        } else {
            i = PutXmlUnit(out, s, i, n);
        }
    }
}

bool IsXmlSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Writes the letters of a column (1 is A, 27 is AA, 16384 is XFD) and returns how many.
int PutColumnName(char* out, int column) {
    char letters[4];
    int n = 0;
    for (; column > 0; column = (column - 1) / 26)
        letters[n++] = static_cast<char>('A' + (column - 1) % 26);
    for (int i = 0; i < n; ++i)
        out[i] = letters[n - 1 - i];
    return n;
}

// A cell's address, such as "B12".
QByteArray CellName(int row, int column) {
    char name[16];
    const int letters = PutColumnName(name, column);
    const auto end = std::to_chars(name + letters, name + sizeof name, row).ptr;
    return QByteArray(name, end - name);
}

// A width in characters as the file stores it: Calibri 11 digits are 7 pixels wide and a column
// adds 5 pixels of padding, counted in 1/256 of a character.
double StoredWidth(double width) {
    const double pixels = static_cast<quint16>(std::lround(width * 7)) + 5.0;
    return static_cast<quint16>(pixels / 7 * 256) / 256.0;
}

// Writes the cell with its value as an inline string. The sheet holds no longer value than a cell
// does, and the bound keeps the item within the room made for it whatever it is given.
template <class Out> void PutCell(Out& out, const char* name, qsizetype nameLength, bool bold, const QString& value) {
    const char16_t* s = reinterpret_cast<const char16_t*>(value.constData());
    const qsizetype n = std::min<qsizetype>(value.size(), XlsxSheet::MaxCellLength);
    out.put("<c r=\"");
    out.put(name, nameLength);
    if (bold)
        out.put("\" s=\"1\" t=\"inlineStr\"><is><t");
    else
        out.put("\" t=\"inlineStr\"><is><t");
    // Readers drop white space at either end of a text unless told to keep it.
    if (n > 0 && (IsXmlSpace(s[0]) || IsXmlSpace(s[n - 1])))
        out.put(" xml:space=\"preserve\">");
    else
        out.put('>');
    PutText(out, s, n);
    out.put("</t></is></c>");
}

constexpr qsizetype SheetBlockSize = 1 << 18;
// The most one step of putRows writes: a cell's longest text, its tags and name, or the end.
constexpr qsizetype MaxItemSize = XlsxSheet::MaxCellLength * MaxBytesPerUnit + 512;

} // namespace

SheetXml::SheetXml(const std::vector<std::vector<QString>>& rows, const std::set<int>& boldColumns,
                   const std::map<int, double>& widths)
    : m_rows(rows), m_boldColumns(boldColumns) {
    m_head = head(widths);
    Counter counter;
    putRows(counter);
    m_size = m_head.size() + counter.size;
    rewind();
}

void SheetXml::rewind() {
    m_headSent = false;
    m_row = 0;
    m_column = -1;
    m_done = false;
}

QByteArrayView SheetXml::next() {
    if (!m_headSent) {
        m_headSent = true;
        return m_head;
    }
    if (m_done)
        return {};
    if (!m_buffer)
        m_buffer = std::make_unique<char[]>(SheetBlockSize + MaxItemSize);
    Writer writer{m_buffer.get(), m_buffer.get() + SheetBlockSize};
    putRows(writer);
    return QByteArrayView(m_buffer.get(), writer.p - m_buffer.get());
}

QByteArray SheetXml::head(const std::map<int, double>& widths) {
    int firstRow = 0, lastRow = 0, firstColumn = XlsxSheet::MaxColumns + 1, lastColumn = 0;
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        const auto& cells = m_rows[r];
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            if (cells[c].isEmpty())
                continue;
            if (firstRow == 0)
                firstRow = r + 1;
            lastRow = r + 1;
            firstColumn = std::min(firstColumn, c + 1);
            lastColumn = std::max(lastColumn, c + 1);
        }
    }
    // A bold column counts as used even when it holds nothing.
    if (!m_boldColumns.empty()) {
        firstColumn = std::min(firstColumn, *m_boldColumns.begin());
        lastColumn = std::max(lastColumn, *m_boldColumns.rbegin());
    }
    m_empty = firstRow == 0;
    QByteArray xml = SheetStart;
    if (lastColumn == 0) {
        xml += "A1";
    } else {
        const int top = m_empty ? 1 : firstRow, bottom = m_empty ? 1 : lastRow;
        xml += CellName(top, firstColumn);
        if (top != bottom || firstColumn != lastColumn)
            xml += ':' + CellName(bottom, lastColumn);
    }
    xml += SheetViews;

    std::set<int> columns(m_boldColumns);
    for (const auto& [column, width] : widths)
        columns.insert(column);
    if (!columns.empty()) {
        xml += "<cols>";
        for (int column : columns) {
            const auto it = widths.find(column);
            const double width = it == widths.end() ? DefaultColumnWidth : it->second;
            const QByteArray number = QByteArray::number(column);
            xml += "<col min=\"" + number + "\" max=\"" + number + "\" width=\"" +
                   QByteArray::number(StoredWidth(width), 'g', 16) + '"';
            if (isBold(column))
                xml += " style=\"1\"";
            if (width != DefaultColumnWidth)
                xml += " customWidth=\"1\"";
            xml += "/>";
        }
        xml += "</cols>";
    }
    xml += m_empty ? "<sheetData/>" : "<sheetData>";
    return xml;
}

template <class Out> void SheetXml::putRows(Out& out) {
    while (!out.full() && !m_done) {
        if (m_row == m_rows.size()) {
            if (!m_empty)
                out.put("</sheetData>");
            out.put(SheetEnd);
            m_done = true;
            break;
        }
        const auto& cells = m_rows[m_row];
        const int row = static_cast<int>(m_row) + 1;
        if (m_column < 0) {
            if (std::all_of(cells.begin(), cells.end(), [](const QString& v) { return v.isEmpty(); })) {
                ++m_row;
                continue;
            }
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, row).ptr;
            out.put("<row r=\"");
            out.put(digits, end - digits);
            out.put("\">");
            m_column = 0;
        }
        while (m_column < static_cast<int>(cells.size()) && cells[m_column].isEmpty())
            ++m_column;
        if (m_column == static_cast<int>(cells.size())) {
            out.put("</row>");
            ++m_row;
            m_column = -1;
            continue;
        }
        char name[16];
        const int letters = PutColumnName(name, m_column + 1);
        const qsizetype nameLength = std::to_chars(name + letters, name + sizeof name, row).ptr - name;
        PutCell(out, name, nameLength, isBold(m_column + 1), cells[m_column]);
        ++m_column;
    }
}

} // namespace quillory
