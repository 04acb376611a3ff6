/*
 * Checks the free helpers behind a walk's selection. ParseSize reads a size as a person types it,
 * and SizeText writes one back. FilterExtensions and TypedExtensionFilter turn typed extension
 * filters into lists, SkippedSummary words what was left out, and LooksBinary tells binary data
 * from text.
 */
#include "core/walk_selection.h"

#include <gtest/gtest.h>

using namespace quillory;

namespace {

TEST(WalkSelection, SizesAsAPersonWritesAndReadsThem) {
    struct Case {
        const char* written;
        qint64 bytes;
    };
    // Units are powers of 1024, so "2M" is 2 << 20 = 2097152 bytes. A unit letter may be followed
    // by B or iB, in either case, and blanks around the text are allowed. Anything else gives -1:
    // empty text, a fraction, a sign, the unknown T, a bare unit, trailing text, and the two very
    // large values.
    const Case cases[] = {{"0", 0},          {"700", 700},
                          {"700b", 700},     {"2M", 2 << 20},
                          {"2m", 2 << 20},   {"2MB", 2 << 20},
                          {"2MiB", 2 << 20}, {" 500 K ", 500 << 10},
                          {"1G", 1LL << 30}, {"", -1},
                          {"2T", -1},        {"-1", -1},
                          {"1.5M", -1},      {"M", -1},
                          {"2 MBs", -1},     {"99999999999999999", -1},
                          {"2bk", -1},       {"4000000000000G", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseSize(QString::fromUtf8(c.written)), c.bytes) << c.written;

    // A unit is used only when its figure names the size exactly. 1535 / 1024 is about 1.499,
    // which would print as "1.5 KB", the text for 1536, so plain bytes are shown instead. GB is
    // the largest unit, so 5 << 40 shows as 5120 GB.
    const std::pair<qint64, const char*> shown[] = {{0, "0 bytes"},
                                                    {1, "1 byte"},
                                                    {1023, "1023 bytes"},
                                                    {1024, "1 KB"},
                                                    {1536, "1.5 KB"},
                                                    {2 << 20, "2 MB"},
                                                    {1LL << 30, "1 GB"},
                                                    {5LL << 40, "5120 GB"},
                                                    // Where the rounded figure would name another size.
                                                    {1535, "1535 bytes"},
                                                    {1537, "1537 bytes"},
                                                    {(2 << 20) + 1, "2097153 bytes"}};
    for (const auto& [bytes, text] : shown)
        EXPECT_EQ(SizeText(bytes).toStdString(), text);
}

TEST(WalkSelection, AFilterNamesOneExtensionOrSeveral) {
    // Parts are split on commas and blanks, then a leading "*." or "." is stripped, the case is
    // lowered, and empty parts and repeats are dropped. A "*" anywhere means every file and gives
    // the empty list.
    const std::pair<const char*, QStringList> cases[] = {
        {"c", {"c"}},
        {".MD", {"md"}},
        {"*.md", {"md"}},
        {"c,h,cpp", {"c", "h", "cpp"}},
        {"c, h  cpp,,", {"c", "h", "cpp"}},
        {"c,C,.c", {"c"}},
        {"*", {}},
        {"c,*", {}},
        {"", {}},
    };
    for (const auto& [filter, extensions] : cases)
        EXPECT_EQ(FilterExtensions(QString::fromUtf8(filter)), extensions) << filter;
}

TEST(WalkSelection, WhatWasLeftOutIsOneLineForTheOptionsSet) {
    WalkSelection selection;
    WalkSkipped skipped;
    skipped.binary = 3;
    skipped.tooLarge = 1;
    // Nothing is reported for an option that is not set. Once skipBinary is set, its count shows
    // even when it is zero; a maxSize count is worded through SizeText and follows the binary
    // count.
    EXPECT_EQ(SkippedSummary(selection, skipped), QString()) << "no option, no line";
    selection.skipBinary = true;
    EXPECT_EQ(SkippedSummary(selection, skipped).toStdString(), "Left out: 3 binary files");
    selection.maxSize = 2 << 20;
    EXPECT_EQ(SkippedSummary(selection, skipped).toStdString(), "Left out: 3 binary files, 1 file over 2 MB");
    skipped = {};
    EXPECT_EQ(SkippedSummary(selection, skipped).toStdString(), "Left out: 0 binary files, 0 files over 2 MB");
    // The window's line names only what was left out.
    EXPECT_EQ(SkippedSummary(selection, skipped, false), QString());
    skipped.tooLarge = 2;
    EXPECT_EQ(SkippedSummary(selection, skipped, false).toStdString(), "Left out: 2 files over 2 MB");
}

TEST(TypedExtensionFilter, TakesWhatTheBatchModeTakes) {
    struct Case {
        const char* typed;
        const char* text;
        QStringList extensions;
    };
    // text holds the first extension, normalised, or "*" for every file. extensions is filled only
    // when more than one distinct extension remains. A semicolon is no separator, so "txt;doc"
    // stays one text.
    const Case cases[] = {
        {"*", "*", {}},
        {"", "*", {}},
        {"  ", "*", {}},
        {"txt", "txt", {}},
        {"TXT", "txt", {}},
        {".md", "md", {}},
        {"*.md", "md", {}},
        {"cpp,h", "cpp", {"cpp", "h"}},
        {"cpp, .h", "cpp", {"cpp", "h"}},
        {"c h c", "c", {"c", "h"}},
        {"txt;doc", "txt;doc", {}},
        {"cpp,*", "*", {}},
    };
    for (const Case& c : cases) {
        const ExtensionFilter filter = TypedExtensionFilter(QString::fromUtf8(c.typed));
        EXPECT_EQ(filter.text, QString::fromUtf8(c.text)) << c.typed;
        EXPECT_EQ(filter.extensions, c.extensions) << c.typed;
    }
}

TEST(WalkSelection, ABinaryFileHasANulInItsFirstEightKibibytes) {
    // Data exactly BinaryProbeSize bytes long with no NUL is text; the probe covers that whole
    // length.
    QByteArray text(BinaryProbeSize, 'x');
    EXPECT_FALSE(LooksBinary(text));
    EXPECT_FALSE(LooksBinary(QByteArray(text + '\0'))) << "a NUL past the probe is not looked at";
    // A NUL in the probe's last byte is still inside the probe, so the data counts as binary.
    text[BinaryProbeSize - 1] = '\0';
    EXPECT_TRUE(LooksBinary(text));
    // Empty data has no NUL, so it reads as text.
    EXPECT_FALSE(LooksBinary(QByteArray()));
}

} // namespace
