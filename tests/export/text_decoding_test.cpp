/*
 * Tests how file contents are decoded for the text export: UTF-8 when the whole file is valid
 * UTF-8, Windows-1252 otherwise, with one choice applied to every chunk. DecodeChunks decides over
 * a whole list of chunks at once. ContentsDecoder takes chunks one at a time, hands decoded text
 * to a callback, and asks a whole-file callback only once it holds too much to wait.
 * IsWholeFileUtf8 gives that answer by reading a real file through the POSIX file system.
 */
#include "export/text_decoding.h"
#include "platform/posix_file_system.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace quillory;

namespace {

TEST(DecodeChunks, Utf8WhenTheWholeFileIsElseWindows1252) {
    struct Case {
        const char* what;
        QList<QByteArray> chunks;
        QStringList texts;
    };
    // The first chunk's expected text is only these letters: the partial character at its end is
    // carried into the next chunk rather than decoded alone.
    const QByteArray a(65535, 'a');
    const Case cases[] = {
        {"an empty file", {QByteArray()}, {QString()}},
        {"UTF-8",
         {"Gr\xC3\xBC\xC3\x9F"
          "e \xE4\xB8\xAD \xF0\x9F\x98\x80"},
         {QString::fromUtf8("Grüße 中 😀")}},
        {"a byte-order mark stays, as in the text export", {"\xEF\xBB\xBFx"}, {QString(QChar(0xFEFF)) + u'x'}},
        {"windows-1252", {"\x93q\x94 caf\xE9 \x80"}, {QString::fromUtf8("“q” café €")}},
        {"a character split across two chunks comes out whole in the second",
         {a + "\xE2", "\x82\xAC"
                      "b"},
         {QString(65535, u'a'), QString::fromUtf8("€b")}},
        {"one bad byte in the last chunk decides for every chunk",
         {"caf\xC3\xA9", "\xE9"},
         {QString::fromUtf8("cafÃ©"), QString::fromUtf8("é")}},
        {"NUL and control bytes pass as characters", {QByteArray("a\0\x01", 3)}, {QString::fromUtf16(u"a\0\x01", 3)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeChunks(c.chunks), c.texts) << c.what;
}

TEST(ContentsDecoder, AsksAboutTheWholeFileOnlyWhenTooMuchIsHeld) {
    struct Case {
        const char* what;
        QList<QByteArray> chunks;
        bool wholeFile; // the answer about the whole file
        int asked;
        QStringList texts;
        int textsBeforeFinish;
    };
    const Case cases[] = {
        {"small: decided at the end without asking", {"ab", "\xC3\xA9"}, false, 0, {"ab", "é"}, 0},
        {"large and UTF-8 throughout", {"abcd", "\xC3\xA9", "e"}, true, 1, {"abcd", "é", "e"}, 3},
        {"large, with a bad byte further on", {"abcd", "\xC3\xA9"}, false, 1, {"abcd", "Ã©"}, 2},
        {"a bad byte decides at once", {"\xE9", "\xC3\xA9"}, true, 0, {"é", "Ã©"}, 2},
    };
    for (const Case& c : cases) {
        int asked = 0;
        QStringList texts;
        // A limit of 4: "ab" plus the two-byte é (4 bytes held) never asks and emits nothing
        // before finish, while "abcd" plus é (6 bytes) asks once. The ask callback counts its
        // calls and returns the case's answer through the comma operator.
        ContentsDecoder decoder([&] { return ++asked, c.wholeFile; }, [&](const QString& t) { texts.append(t); }, 4);
        for (const QByteArray& chunk : c.chunks)
            decoder.feed(chunk);
        // Texts emitted before finish show whether the decoder committed early; a first chunk that
        // is not UTF-8 commits to Windows-1252 without asking.
        EXPECT_EQ(texts.size(), c.textsBeforeFinish) << c.what;
        decoder.finish();
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(texts, c.texts) << c.what;
    }
}

TEST(ContentsDecoder, WholeFileCheckReadsTheFile) {
    QTemporaryDir dir;
    PosixFileSystem fs;
    // The QFile closes as the lambda returns, so the data is on disk before the check reads it;
    // the name is taken before that.
    const auto make = [&](const char* name, const QByteArray& data) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return f.fileName();
    };
    // The bad byte sits in the third chunk of 65536 bytes.
    EXPECT_TRUE(IsWholeFileUtf8(fs, make("good.txt", QByteArray(200000, 'a') + "\xC3\xA9")));
    EXPECT_FALSE(IsWholeFileUtf8(fs, make("bad.txt", QByteArray(140000, 'a') + "\xE9" + QByteArray(10, 'a'))));
    // A missing file throws instead of returning false.
    EXPECT_THROW(IsWholeFileUtf8(fs, dir.filePath(QStringLiteral("missing.txt"))), std::exception);
}

} // namespace
