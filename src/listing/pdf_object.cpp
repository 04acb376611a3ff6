/*
 * Builds PDF values as small trees and turns them into their bytes. Each factory function gives a
 * PdfValue a kind and its payload, and write walks the tree, choosing by kind among the helpers
 * that escape names and literal and hex strings. PdfArray and PdfDictionary collect items, and
 * converting one into a PdfValue moves its items over. A dictionary's keys and values sit in
 * parallel vectors, kept in the order they were first set. PdfNumber is also public, for numeric
 * operands written without a PdfValue.
 */
#include "listing/pdf_object.h"

#include <charconv>

namespace quillory {

namespace {

// Indexed by a four-bit value; AppendHexByte writes the high nibble first, so byte 0x3C becomes
// "3C".
constexpr char HexDigits[] = "0123456789ABCDEF";

void AppendHexByte(std::string& out, unsigned char byte) {
    out += HexDigits[byte >> 4];
    out += HexDigits[byte & 0xF];
}

// Bytes a name holds only as "#xx": white space, delimiters, "#" itself and all outside ASCII.
bool NeedsNameEscape(unsigned char c) {
    if (c < 0x21 || c > 0x7E)
        return true;
    return std::string_view("()<>[]{}/%#").find(char(c)) != std::string_view::npos;
}

// Each escaped byte becomes "#" and two hex digits, so the name "A B" is written "/A#20B" and
// "a#b" is written "/a#23b".
void WriteName(std::string& out, const std::string& name) {
    out += '/';
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (NeedsNameEscape(byte)) {
            out += '#';
            AppendHexByte(out, byte);
        } else {
            out += c;
        }
    }
}

// Parentheses and backslashes get a backslash, so the closing bracket is found even when the
// brackets inside are unbalanced; every other byte, non-ASCII ones included, is copied as it is.
void WriteLiteral(std::string& out, const std::string& bytes) {
    out += '(';
    for (const char c : bytes) {
        switch (c) {
        case '(':
        case ')':
        case '\\':
            out += '\\';
            out += c;
            break;
        // Line ends as escapes, or a reader would take "\r\n" as one "\n".
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    out += ')';
}

// Two digits a byte and no line breaks, so the output is twice the input's length plus the two
// angle brackets.
void WriteHex(std::string& out, const std::string& bytes) {
    out += '<';
    for (const char c : bytes)
        AppendHexByte(out, static_cast<unsigned char>(c));
    out += '>';
}

// Items separated by spaces, or each followed by one.
template <typename WriteItem>
void WriteSpaced(std::string& out, size_t count, PdfSpacing spacing, WriteItem writeItem) {
    // Between puts a space before every item but the first; After puts one after every item, the
    // last included.
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && spacing == PdfSpacing::Between)
            out += ' ';
        writeItem(i);
        if (spacing == PdfSpacing::After)
            out += ' ';
    }
}

} // namespace

// Two fixed decimals first, then trailing zeros are trimmed: 1.50 gives "1.5" and 2.00 gives "2".
std::string PdfNumber(double value) {
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    char* end = result.ptr;
    // The length guard keeps at least one character, so "0.00" trims to "0." and then to "0".
    while (end - text > 1 && end[-1] == '0')
        --end;
    // Fixed format with two decimals always writes a point, so a value whose decimals were all
    // zeros ends in one here.
    if (end[-1] == '.')
        --end;
    std::string number(text, end);
    // A small negative value such as -0.004 formats as "-0.00" and trims to "-0", which is written
    // as "0".
    return number == "-0" ? std::string("0") : number;
}

// Uses PdfValue::text's encoding, so a text string written here matches one written inside a
// dictionary: hex, with the byte order mark.
std::string PdfTextString(const QString& text) {
    return PdfValue::text(text).bytes();
}

// The array arrives by value, so moving its items out leaves the caller's array as it was unless
// the caller passed it with std::move.
PdfValue::PdfValue(PdfArray array)
    : m_kind(Kind::Array), m_items(std::move(array.m_items)), m_spacing(array.m_spacing) {}

// Keys and values stay index for index, so write pairs m_keys[i] with m_items[i].
PdfValue::PdfValue(PdfDictionary dictionary)
    : m_kind(Kind::Dictionary), m_items(std::move(dictionary.m_values)), m_keys(std::move(dictionary.m_keys)),
      m_spacing(dictionary.m_spacing) {}

// Shared by boolean, integer and reference, which differ only in kind; the value is kept in
// m_integer.
PdfValue PdfValue::whole(Kind kind, long long value) {
    PdfValue made;
    made.m_kind = kind;
    made.m_integer = value;
    return made;
}

PdfValue PdfValue::spelled(Kind kind, std::string_view bytes) {
    PdfValue made;
    made.m_kind = kind;
    made.m_bytes = bytes;
    return made;
}

PdfValue PdfValue::boolean(bool value) {
    return whole(Kind::Boolean, value ? 1 : 0);
}

PdfValue PdfValue::integer(long long value) {
    return whole(Kind::Integer, value);
}

PdfValue PdfValue::number(double value) {
    PdfValue made;
    made.m_kind = Kind::Number;
    made.m_number = value;
    return made;
}

PdfValue PdfValue::name(std::string_view name) {
    return spelled(Kind::Name, name);
}

PdfValue PdfValue::literal(std::string_view bytes) {
    return spelled(Kind::Literal, bytes);
}

PdfValue PdfValue::hex(std::string_view bytes) {
    return spelled(Kind::Hex, bytes);
}

PdfValue PdfValue::text(const QString& text) {
    // Big-endian UTF-16 after the mark FE FF: "A" (U+0041) gives the bytes FE FF 00 41, written
    // "<FEFF0041>". QString already holds UTF-16, so a character outside the basic plane passes as
    // its two surrogate units.
    std::string bytes = "\xFE\xFF";
    bytes.reserve(size_t(text.size()) * 2 + 2);
    for (const QChar c : text) {
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xFF);
    }
    return hex(bytes);
}

PdfValue PdfValue::reference(int object) {
    return whole(Kind::Reference, object);
}

void PdfValue::write(std::string& out) const {
    switch (m_kind) {
    case Kind::Null:
        out += "null";
        return;
    case Kind::Boolean:
        out += m_integer ? "true" : "false";
        return;
    case Kind::Integer:
        out += std::to_string(m_integer);
        return;
    case Kind::Number:
        out += PdfNumber(m_number);
        return;
    case Kind::Name:
        WriteName(out, m_bytes);
        return;
    case Kind::Literal:
        WriteLiteral(out, m_bytes);
        return;
    case Kind::Hex:
        WriteHex(out, m_bytes);
        return;
    case Kind::Reference:
        out += std::to_string(m_integer);
        // The generation is always 0, so object 12 is written "12 0 R".
        out += " 0 R";
        return;
    case Kind::Array:
        out += '[';
        // Items write themselves into the same buffer, so nested arrays and dictionaries come out
        // in one pass.
        WriteSpaced(out, m_items.size(), m_spacing, [&](size_t i) { m_items[i].write(out); });
        out += ']';
        return;
    case Kind::Dictionary:
        out += "<<";
        // Each key is written as an escaped name, then one space, then its value, so a dictionary
        // comes out as "<</Type /Outlines /Count 3>>".
        WriteSpaced(out, m_items.size(), m_spacing, [&](size_t i) {
            WriteName(out, m_keys[i]);
            out += ' ';
            m_items[i].write(out);
        });
        out += ">>";
        return;
    }
}

std::string PdfValue::bytes() const {
    std::string out;
    write(out);
    return out;
}

PdfArray& PdfArray::add(PdfValue value) {
    m_items.push_back(std::move(value));
    return *this;
}

// A linear search; a key set again has its value replaced where it stands, so the order is that of
// first setting; a new key is appended.
PdfDictionary& PdfDictionary::set(std::string_view key, PdfValue value) {
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i] == key) {
            m_values[i] = std::move(value);
            return *this;
        }
    }
    m_keys.emplace_back(key);
    m_values.push_back(std::move(value));
    return *this;
}

void PdfDictionary::writeEntries(std::string& out) const {
    // Writes the whole dictionary and drops its first two and last two characters, "<<" and ">>";
    // an empty dictionary adds nothing.
    std::string whole = PdfValue(*this).bytes();
    out.append(whole, 2, whole.size() - 4);
}

} // namespace quillory
