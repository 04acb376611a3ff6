/*
 * Checks how PdfValue, PdfArray and PdfDictionary write each kind of PDF value as bytes, and
 * checks the helpers PdfNumber and PdfTextString. Values come from static factories such as
 * PdfValue::name or PdfValue::text. Arrays and dictionaries nest inside one another, and
 * dictionaries are filled by chained set calls. Each value is checked through bytes(), which
 * returns a new string, and through write(), which must add to whatever the buffer already holds.
 */
#include "listing/pdf_object.h"

#include <gtest/gtest.h>

using namespace quillory;

// Every value of a PDF file as the bytes a reader parses.
namespace {

// One table row: what labels the row in failure output through SCOPED_TRACE, and bytes is the
// exact text the value must produce.
struct ValueCase {
    const char* what;
    PdfValue value;
    std::string bytes;
};

// Builds the dictionary by chaining set, which returns the dictionary itself; the expected text
// shows keys kept in the order they were set and 595.276 shortened to 595.28.
PdfDictionary PageLike() {
    PdfDictionary page;
    page.set("Type", PdfValue::name("Page"))
        .set("MediaBox",
             PdfArray{PdfValue::integer(0), PdfValue::integer(0), PdfValue::number(595.276), PdfValue::number(841.89)})
        .set("Contents", PdfValue::reference(12));
    return page;
}

// PdfSpacing::After puts a space after every item, the last one included, which is why the
// expected text ends "4 0 R ]".
PdfArray Listed() {
    PdfArray kids(PdfSpacing::After);
    kids.add(PdfValue::reference(3)).add(PdfValue::reference(4));
    return kids;
}

// Setting "A" a second time replaces its value but keeps its first place, so the dictionary writes
// "<</A 3 /B 2>>" and does not move A behind B.
PdfDictionary SetTwice() {
    PdfDictionary twice;
    twice.set("A", PdfValue::integer(1)).set("B", PdfValue::integer(2)).set("A", PdfValue::integer(3));
    return twice;
}

} // namespace

TEST(PdfObject, EachValueIsWrittenAsAReaderParsesIt) {
    // Numbers keep at most two decimals and drop trailing zeros. Anything that rounds to zero
    // prints as 0 without a sign, and a million stays out of exponent form. Names escape a space,
    // delimiters, the # itself and bytes outside ASCII as # followed by two uppercase hex digits.
    // Text becomes hex of big-endian UTF-16 with FEFF first, so a character beyond the BMP takes a
    // surrogate pair.
    const ValueCase cases[] = {
        {"null", PdfValue(), "null"},
        {"true", PdfValue::boolean(true), "true"},
        {"false", PdfValue::boolean(false), "false"},
        {"integer", PdfValue::integer(-42), "-42"},
        {"large integer", PdfValue::integer(10000000000LL), "10000000000"},
        {"whole number", PdfValue::number(12), "12"},
        {"two decimals", PdfValue::number(595.276), "595.28"},
        {"trailing zero dropped", PdfValue::number(0.5), "0.5"},
        {"rounded up to two decimals", PdfValue::number(0.005), "0.01"},
        {"too small to show", PdfValue::number(0.004), "0"},
        {"negative zero", PdfValue::number(-0.0), "0"},
        {"rounds to negative zero", PdfValue::number(-0.001), "0"},
        {"negative", PdfValue::number(-3.25), "-3.25"},
        {"a million, never in exponent form", PdfValue::number(1e6), "1000000"},
        {"name", PdfValue::name("FlateDecode"), "/FlateDecode"},
        {"name with a plus", PdfValue::name("AAAAAB+DejaVuSans"), "/AAAAAB+DejaVuSans"},
        {"name with space and delimiters", PdfValue::name("A B/(x)#"), "/A#20B#2F#28x#29#23"},
        {"name with bytes outside ASCII", PdfValue::name("caf\xC3\xA9"), "/caf#C3#A9"},
        {"empty name", PdfValue::name(""), "/"},
        {"literal", PdfValue::literal("Quillory"), "(Quillory)"},
        {"literal with brackets and backslash", PdfValue::literal("a(b)c\\d"), "(a\\(b\\)c\\\\d)"},
        {"literal with line ends", PdfValue::literal("a\r\nb"), "(a\\r\\nb)"},
        {"empty literal", PdfValue::literal(""), "()"},
        {"hex bytes", PdfValue::hex(std::string("\x00\x7F\xFF", 3)), "<007FFF>"},
        {"text", PdfValue::text(QStringLiteral("Aé")), "<FEFF004100E9>"},
        {"text outside the BMP", PdfValue::text(QString::fromUcs4(U"\U0001F600", 1)), "<FEFFD83DDE00>"},
        {"empty text", PdfValue::text(QString()), "<FEFF>"},
        {"reference", PdfValue::reference(7), "7 0 R"},
        {"empty array", PdfArray(), "[]"},
        {"array", PdfArray{PdfValue::integer(1), PdfValue::name("XYZ"), PdfValue()}, "[1 /XYZ null]"},
        {"array with a space after each item", Listed(), "[3 0 R 4 0 R ]"},
        {"empty array with a space after each item", PdfArray(PdfSpacing::After), "[]"},
        {"nested arrays", PdfArray{PdfValue::integer(0), PdfArray{PdfArray{}, PdfValue::number(1.5)}}, "[0 [[] 1.5]]"},
        {"empty dictionary", PdfDictionary(), "<<>>"},
        {"dictionary in the order it was set", PageLike(),
         "<</Type /Page /MediaBox [0 0 595.28 841.89] /Contents 12 0 R>>"},
        {"key set again keeps its place", SetTwice(), "<</A 3 /B 2>>"},
        {"dictionary in a dictionary",
         PdfDictionary().set("Nums", PdfArray{PdfValue::integer(0), PdfDictionary().set("S", PdfValue::name("r"))}),
         "<</Nums [0 <</S /r>>]>>"},
        {"dictionary with a space after each entry",
         PdfDictionary(PdfSpacing::After).set("F0", PdfValue::reference(9)).set("F1", PdfValue::reference(10)),
         "<</F0 9 0 R /F1 10 0 R >>"},
        {"key that needs escapes", PdfDictionary().set("a b", PdfValue::boolean(true)), "<</a#20b true>>"},
    };
    // write() starts from "x", so a write that cleared the buffer instead of appending to it would
    // fail the second check.
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.bytes(), c.bytes);
        std::string appended = "x";
        c.value.write(appended);
        EXPECT_EQ(appended, "x" + c.bytes);
    }
}

// writeEntries gives only the key-value pairs, separated by spaces and without the surrounding <<
// >>; an empty dictionary gives an empty string.
TEST(PdfObject, AStreamsDictionaryIsItsEntriesWithoutBrackets) {
    const struct {
        PdfDictionary dictionary;
        std::string entries;
    } cases[] = {
        {PdfDictionary(), ""},
        {PdfDictionary().set("Length1", PdfValue::integer(1200)), "/Length1 1200"},
        {PdfDictionary().set("Type", PdfValue::name("XObject")).set("BBox", PdfArray{PdfValue::integer(0)}),
         "/Type /XObject /BBox [0]"},
    };
    for (const auto& c : cases) {
        std::string entries;
        c.dictionary.writeEntries(entries);
        EXPECT_EQ(entries, c.entries);
    }
}

// PdfNumber rounds the way PdfValue::number does: 2.499 rounds to 2.50 and the trailing zero goes,
// giving "2.5"; -0.004 rounds to zero and loses its sign.
TEST(PdfObject, NumbersAndTextStringsAsOperands) {
    EXPECT_EQ(PdfNumber(2.499), "2.5");
    EXPECT_EQ(PdfNumber(-0.004), "0");
    EXPECT_EQ(PdfTextString(QStringLiteral("a/b")), "<FEFF0061002F0062>");
}
