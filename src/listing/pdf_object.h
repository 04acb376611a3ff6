#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QString>

namespace quillory {

class PdfArray;
class PdfDictionary;

/// How a container spaces its items: between them ("[1 2]"), or after each ("[1 2 ]"), the form
/// lists built item by item have always had in our files.
enum class PdfSpacing { Between, After };

/// A value of a PDF file: null, a boolean, a number, a name, a string, a reference to an object,
/// an array or a dictionary. Made by the functions below and written by `write`.
class PdfValue {
public:
    /// null
    PdfValue() = default;
    PdfValue(PdfArray array); // implicit: a value wherever one goes
    PdfValue(PdfDictionary dictionary);

    static PdfValue boolean(bool value);
    static PdfValue integer(long long value);
    /// At most two decimals, no trailing zeros.
    static PdfValue number(double value);
    /// Written with a "/" and with "#xx" for the bytes a name cannot hold as they are.
    static PdfValue name(std::string_view name);
    /// A string of bytes in brackets, "\" before the bytes that need it.
    static PdfValue literal(std::string_view bytes);
    /// A string of bytes in hexadecimal.
    static PdfValue hex(std::string_view bytes);
    /// Text any reader shows: UTF-16 with its byte order mark, in hexadecimal.
    static PdfValue text(const QString& text);
    static PdfValue reference(int object);

    /// Appends the value's bytes to `out`.
    void write(std::string& out) const;
    std::string bytes() const;

private:
    friend class PdfArray;
    friend class PdfDictionary;
    enum class Kind { Null, Boolean, Integer, Number, Name, Literal, Hex, Reference, Array, Dictionary };
    static PdfValue whole(Kind kind, long long value);
    static PdfValue spelled(Kind kind, std::string_view bytes);

    Kind m_kind = Kind::Null;
    long long m_integer = 0; // a boolean, an integer or an object's number
    double m_number = 0;
    std::string m_bytes;             // of a name or a string
    std::vector<PdfValue> m_items;   // of an array, or a dictionary's values
    std::vector<std::string> m_keys; // of a dictionary, in the order they were set
    PdfSpacing m_spacing = PdfSpacing::Between;
};

/// A list of values, in order.
class PdfArray {
public:
    explicit PdfArray(PdfSpacing spacing = PdfSpacing::Between) : m_spacing(spacing) {}
    PdfArray(std::initializer_list<PdfValue> items) : m_items(items) {}

    PdfArray& add(PdfValue value);
    bool empty() const { return m_items.empty(); }

private:
    friend class PdfValue;
    std::vector<PdfValue> m_items;
    PdfSpacing m_spacing = PdfSpacing::Between;
};

/// Keys and their values, written in the order they were set.
class PdfDictionary {
public:
    explicit PdfDictionary(PdfSpacing spacing = PdfSpacing::Between) : m_spacing(spacing) {}

    /// Sets `key` (a name, without its "/"); a key set again keeps its place.
    PdfDictionary& set(std::string_view key, PdfValue value);
    bool empty() const { return m_keys.empty(); }
    /// The entries without the brackets, as a stream's dictionary starts.
    void writeEntries(std::string& out) const;

private:
    friend class PdfValue;
    std::vector<std::string> m_keys;
    std::vector<PdfValue> m_values;
    PdfSpacing m_spacing = PdfSpacing::Between;
};

/// A number as a PDF operand: at most two decimals, no trailing zeros.
std::string PdfNumber(double value);

/// Text as a PDF text string: UTF-16 with its byte order mark, in hexadecimal.
std::string PdfTextString(const QString& text);

} // namespace quillory
