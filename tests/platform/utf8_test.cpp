#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <QByteArray>

using namespace quillory;

namespace {

TEST(Utf8Validator, TellsWellFormedUtf8) {
    struct Case {
        QByteArray bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ASCII \t\r\n", true},
        {QByteArray("\0\x01\x7f", 3), true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", true},
        {"\xEF\xBB\xBFwith BOM", true},
        {"caf\xE9", false},          // windows-1252
        {"\x93q\x94", false},        // curly quotes in windows-1252
        {"\xC0\x80", false},         // overlong NUL
        {"\xE0\x80\xAF", false},     // overlong three bytes
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\x80", false},       // a lone continuation byte
        {"ab\xE2\x82", false}, // cut off at the end
        // Long ASCII runs, read eight bytes at a time, before, around and after other bytes.
        {"0123456789abcdef\xC3\xA9 0123456789abcdef", true},
        {"0123456\xC3\xA9"
         "0123456789abcdef\xE2\x82\xAC",
         true},
        {"0123456789abcdef\xE9", false},
        {"01234567\x80"
         "01234567",
         false},
        {"0123456789abcdef0123456789abcdef\xF4\x90\x80\x80", false},
        {"\xC3"
         "0123456789abcdef\xA9",
         false}, // ASCII inside a sequence
    };
    for (const Case& c : cases) {
        Utf8Validator v;
        v.feed(c.bytes);
        EXPECT_EQ(v.valid(), c.valid) << c.bytes.toHex().constData();
        // Character by character, as file names are read, the bytes tell the same.
        const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.constData());
        qsizetype i = 0;
        for (int length = 1; i < c.bytes.size() && length > 0; i += length)
            length = Utf8SequenceLength(p, i, c.bytes.size());
        EXPECT_EQ(i == c.bytes.size(), c.valid) << c.bytes.toHex().constData();
    }
    // The same character split over two pieces is whole.
    Utf8Validator split;
    split.feed("a\xF0\x9F");
    EXPECT_TRUE(split.validSoFar());
    EXPECT_FALSE(split.valid());
    split.feed("\x98\x80");
    EXPECT_TRUE(split.valid());
}

} // namespace
