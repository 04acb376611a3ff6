/*
 * Checks the binary test that listings apply to file contents and the note written in place of a
 * binary file's contents: a NUL anywhere in the first BinaryProbeSize bytes marks a file binary,
 * and the note's byte count must not follow the locale.
 */
#include "export/listing_contents.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace quillory;

namespace {

TEST(ListingContents, OnlyANulByteInTheFirst8KiBMakesAFileBinary) {
    struct Case {
        QByteArray bytes;
        bool binary;
    };
    // The NUL sits at index BinaryProbeSize - 1, the last probed byte; the next case moves it to
    // index BinaryProbeSize, one past the probe, where it must be missed.
    QByteArray nulAtLastProbedByte(BinaryProbeSize, 'x');
    nulAtLastProbedByte[BinaryProbeSize - 1] = '\0';
    QByteArray nulJustPastTheProbe(BinaryProbeSize + 100, 'x');
    nulJustPastTheProbe[BinaryProbeSize] = '\0';
    const std::vector<Case> cases = {
        {QByteArray(), false},
        {QByteArray("plain text\r\n\ttabbed\f"), false},
        {QByteArray("\xff\xfe\x80 high bytes are text"), false},
        {QByteArray("PK\x03\x04\0\0", 6), true},
        {nulAtLastProbedByte, true},
        {nulJustPastTheProbe, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LooksBinary(c.bytes), c.binary)
            << c.bytes.left(40).toStdString() << " (" << c.bytes.size() << " bytes)";
}

TEST(ListingContents, TheBinaryNoteGivesTheSizeInPlainDigitsWhateverTheLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(BinaryFileNote(0), QStringLiteral("(binary file, 0 bytes)"));
    EXPECT_EQ(BinaryFileNote(1234567), QStringLiteral("(binary file, 1234567 bytes)"));
    EXPECT_EQ(BinaryFileNote(5'000'000'000LL), QStringLiteral("(binary file, 5000000000 bytes)"));
    QLocale::setDefault(before);
}

} // namespace
