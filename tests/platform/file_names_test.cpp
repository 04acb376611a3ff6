/*
 * Checks that DecodeFileName and EncodeFileName give back any byte sequence a file name can hold.
 * Valid UTF-8 decodes to ordinary text, and every other byte becomes one character of its own:
 * 0xE9 in "caf\xe9.txt" becomes U+DCE9, giving 3 + 1 + 4 = 8 characters.
 */
#include "platform/file_names.h"

#include <gtest/gtest.h>

#include <QList>

using namespace quillory;

namespace {

TEST(FileNames, EveryByteNameComesBackAsItWas) {
    // The list includes an empty name and one with a NUL inside, which needs its length of 7 given
    // outright.
    const QList<QByteArray> names = {
        "plain.txt",
        "caf\xc3\xa9.txt",
        "caf\xe9.txt",
        "\xff\xfe",
        "\xe6\x97\xa5\xe6\x9c\xac",
        "\xf0\x9f\x98\x80",
        "\xed\xa0\x80",
        "\xc0\xaf overlong",
        "\xe2\x82",
        "a\xf4\x90\x80\x80z",
        "tail\xc3",
        "",
        QByteArray("nul\0in", 7),
    };
    for (const QByteArray& raw : names)
        EXPECT_EQ(EncodeFileName(DecodeFileName(raw)), raw) << raw.toHex().constData();
}

TEST(FileNames, ValidUtf8ReadsAsTextAndOtherBytesAsOneCharacterEach) {
    EXPECT_EQ(DecodeFileName("caf\xc3\xa9"), QStringLiteral("café"));
    const QString escaped = DecodeFileName("caf\xe9.txt");
    EXPECT_EQ(escaped.size(), 8);
    EXPECT_EQ(escaped.at(3).unicode(), 0xDCE9);
    EXPECT_NE(DecodeFileName("caf\xe9"), DecodeFileName("caf\xef\xbf\xbd")); // never the same as U+FFFD
    EXPECT_EQ(EncodeFileName(QStringLiteral("café")), QByteArray("caf\xc3\xa9"));
}

} // namespace
