/*
 * Checks the export's file access through a real PosixFileSystem inside a temporary folder.
 * ReadFileChunks and ChunkReader read a file in chunks of at most 65536 bytes, and failures come
 * back as AppError descriptions. WriteTextToFile gathers its writes in a new file beside the
 * target, where a write numbered 1 or below starts over and a higher number appends.
 * FinishTextFile then puts that file in the target's place, so the old target stays whole until
 * the finish. ExtractFileName takes a path's last part under the separator of a given PathStyle.
 */
#include "export/export_frame.h"
#include "export/file_contents.h"
#include "platform/app_error.h"
#include "platform/posix_file_system.h"
#include "test_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quillory;

namespace {

// Each test gets a fresh temporary folder, removed with the fixture.
struct FileContents : ::testing::Test {
    QTemporaryDir dir;
    PosixFileSystem fs;

    QString path(const QString& name) const { return dir.filePath(name); }
    QString make(const QString& name, const QByteArray& data) const { return WriteTestFile(path(name), data); }
    QByteArray bytes(const QString& name) const { return ReadTestFile(path(name)); }
    // Returns the AppError description, or "no failure", so that an unexpected success shows up in
    // the comparison; any other exception passes through.
    QString failureOf(const std::function<void()>& action) const {
        try {
            action();
        } catch (const AppError& e) {
            return e.description();
        }
        return QStringLiteral("no failure");
    }
};

// Fills the buffer with a fixed byte sequence. The i / 256 term shifts the sequence every 256
// bytes, so chunks taken at different offsets differ, and a chunk repeated or put out of order
// fails the join check.
QByteArray pattern(qsizetype size) {
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
    return data;
}

TEST_F(FileContents, ChunksAreAtMost65536BytesAndAnEmptyFileGivesOneEmptyChunk) {
    struct Case {
        qsizetype size;
        QList<qsizetype> chunkSizes;
    };
    // Worked sizes: 65537 bytes give one full chunk and a 1-byte chunk, and 3 * 65536 + 10 gives
    // three full chunks and 10 bytes. An empty file gives one empty chunk, not none.
    const std::vector<Case> cases = {
        {0, {0}}, {1, {1}}, {65536, {65536}}, {65537, {65536, 1}}, {3 * 65536 + 10, {65536, 65536, 65536, 10}},
    };
    for (const Case& c : cases) {
        const QByteArray data = pattern(c.size);
        const QList<QByteArray> chunks = ReadFileChunks(fs, make(QStringLiteral("f.bin"), data));
        QList<qsizetype> sizes;
        QByteArray joined;
        for (const QByteArray& chunk : chunks) {
            sizes.append(chunk.size());
            joined += chunk;
        }
        EXPECT_EQ(sizes, c.chunkSizes) << "file of " << c.size << " bytes";
        EXPECT_EQ(joined, data) << "file of " << c.size << " bytes";
    }
}

TEST_F(FileContents, BytesThatAreNoTextAreReadUnchanged) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // Every byte value, embedded NULs, CR, LF and 0x1A come back in one unchanged chunk, so
    // nothing is translated on the way.
    all += QByteArrayLiteral("\xff\xfe"
                             "a\0b\0\r\n\r\x1a");
    EXPECT_EQ(ReadFileChunks(fs, make(QStringLiteral("bin"), all)), QList<QByteArray>{all});
}

TEST_F(FileContents, ReadingWhatIsNoReadableFileFails) {
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    // A missing file, a folder and an empty path all fail the same way.
    EXPECT_EQ(failureOf([&] { ReadFileChunks(fs, path(QStringLiteral("missing.txt"))); }), "File not found");
    EXPECT_EQ(failureOf([&] { ReadFileChunks(fs, path(QStringLiteral("sub"))); }), "File not found");
    EXPECT_EQ(failureOf([&] { ReadFileChunks(fs, QString()); }), "File not found");
    // A pipe without a writer would hold the export forever, a device would never end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0644), 0);
    EXPECT_EQ(failureOf([&] { ReadFileChunks(fs, path(QStringLiteral("pipe"))); }), "Path/File access error");
    EXPECT_EQ(failureOf([&] { ReadFileChunks(fs, QStringLiteral("/dev/zero")); }), "Path/File access error");
    const QString locked = make(QStringLiteral("locked.txt"), "secret");
    // The file is left write-only. Root reads it regardless of its mode bits, so the check runs
    // only for other users.
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    if (::geteuid() != 0) {
        EXPECT_EQ(failureOf([&] { ReadFileChunks(fs, locked); }), "Permission denied");
    }
}

TEST_F(FileContents, AFileReadWhileItIsBeingReplacedIsReadAsItWas) {
    // Reading a target while its new version is written sees the old one whole, and ends.
    const QByteArray old = pattern(2 * 65536 + 5);
    const QString target = make(QStringLiteral("out.txt"), old);
    ChunkReader reader(fs, target);
    QByteArray chunk;
    int chunks = 0;
    // next() returns false at the end. The bound of 10 ends the loop even if the reader went on to
    // see the bytes written during the read. 2 * 65536 + 5 bytes take exactly three chunks.
    while (reader.next(chunk) && chunks < 10) {
        // Call number 2 appends, so the three chunks rebuild the old bytes in the new file.
        WriteTextToFile(fs, chunk, target, 2);
        ++chunks;
    }
    EXPECT_EQ(chunks, 3);
    EXPECT_EQ(bytes(QStringLiteral("out.txt")), old);
    FinishTextFile(fs, target);
    EXPECT_EQ(bytes(QStringLiteral("out.txt")), old);
}

// The writes make a new file beside the target, which takes the target's place at the finish: until
// then the old file is whole.
TEST_F(FileContents, FirstWriteBeginsTheFileLaterWritesAppendAndTheFinishPutsItInPlace) {
    WriteTextToFile(fs, "abc", path(QStringLiteral("new.txt")), 1);
    WriteTextToFile(fs, "def", path(QStringLiteral("new.txt")), 2);
    // After two writes the target does not exist yet: the bytes wait beside it until the finish.
    EXPECT_EQ(bytes(QStringLiteral("new.txt")), QByteArray("<missing>"));
    FinishTextFile(fs, path(QStringLiteral("new.txt")));
    EXPECT_EQ(bytes(QStringLiteral("new.txt")), QByteArray("abcdef"));

    const QByteArray old = "a much longer text than the new one\r\n";
    make(QStringLiteral("old.txt"), old);
    QFile::setPermissions(path(QStringLiteral("old.txt")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    WriteTextToFile(fs, "xy", path(QStringLiteral("old.txt")), 1);
    // The second begin throws away "xy", so only "z" is put in place.
    WriteTextToFile(fs, "z", path(QStringLiteral("old.txt")), 0); // below 1 also begins anew
    EXPECT_EQ(bytes(QStringLiteral("old.txt")), old);
    FinishTextFile(fs, path(QStringLiteral("old.txt")));
    EXPECT_EQ(bytes(QStringLiteral("old.txt")), QByteArray("z"));
    // The old file's permissions carry over to its replacement. The User flags also appear because
    // Qt reports them for the owner's bits when the test owns the file.
    EXPECT_EQ(QFile::permissions(path(QStringLiteral("old.txt"))), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                       QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                                       QFileDevice::ReadOther);

    // A first write numbered 7 with nothing begun before it still makes the file, and the CR, LF,
    // NUL and 0xFF bytes come through intact.
    WriteTextToFile(fs, QByteArray("\r\n\x00\xff", 4), path(QStringLiteral("later.txt")), 7);
    FinishTextFile(fs, path(QStringLiteral("later.txt")));
    EXPECT_EQ(bytes(QStringLiteral("later.txt")), QByteArray("\r\n\x00\xff", 4));
    // Nothing is left beside the targets.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"later.txt", "new.txt", "old.txt"}));
}

TEST_F(FileContents, WritingWhereNoFileCanBeFails) {
    // A missing parent folder gives "Path not found". A folder as the target gives an access
    // error, and a read-only file gives "Permission denied" with its contents kept; that check is
    // skipped for root.
    EXPECT_EQ(failureOf([&] { WriteTextToFile(fs, "x", path(QStringLiteral("no/such/dir/a.txt")), 1); }),
              "Path not found");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    EXPECT_EQ(failureOf([&] { WriteTextToFile(fs, "x", path(QStringLiteral("sub")), 2); }), "Path/File access error");
    const QString readOnly = make(QStringLiteral("ro.txt"), "keep");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    if (::geteuid() != 0) {
        EXPECT_EQ(failureOf([&] { WriteTextToFile(fs, "x", readOnly, 1); }), "Permission denied");
        EXPECT_EQ(bytes(QStringLiteral("ro.txt")), QByteArray("keep"));
    }
}

TEST(ExtractFileName, TakesThePartAfterTheLastSeparatorOfTheStyle) {
    struct Case {
        const char* path;
        PathStyle style;
        const char* name;
    };
    // Windows style splits only at a backslash, and Posix style only at a slash. A path that ends
    // in its separator gives an empty name.
    const std::vector<Case> cases = {
        {"C:\\Docs\\a.txt", PathStyle::Windows, "a.txt"},
        {"a.txt", PathStyle::Windows, "a.txt"},
        {"C:\\Docs\\", PathStyle::Windows, ""},
        {"C:/Docs/a.txt", PathStyle::Windows, "C:/Docs/a.txt"}, // only the backslash separates
        {"/home/u/a.txt", PathStyle::Posix, "a.txt"},
        {"/home/u/", PathStyle::Posix, ""},
        {"a\\b.txt", PathStyle::Posix, "a\\b.txt"},
        {"", PathStyle::Posix, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractFileName(QString::fromUtf8(c.path), c.style), QString::fromUtf8(c.name)) << c.path;
}

} // namespace
