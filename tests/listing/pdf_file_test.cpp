/*
 * Exercises PdfFile, the low-level writer. reserve hands out object numbers, object and stream
 * write them, finishObjects returns a Layout with each object's offset by number and the end of
 * the objects, and finish appends the caller's tail. Streams are deflated unless the last argument
 * to stream is false, and the tests inflate them again with zlib to compare. The fixture writes
 * out.pdf in a fresh temporary directory through a ReplacingFile that is committed at the end.
 * Separate tests cover a compression level that cannot start and a device that is always full.
 */
#include "listing/pdf_file.h"
#include "platform/app_error.h"
#include "platform/replacing_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QFile>
#include <QTemporaryDir>

using namespace quillory;

// The low-level writer: objects in the order they were made, streams deflated on a second thread,
// every offset where the object is. Also run under ThreadSanitizer.
namespace {

// `size` is the room given to uncompress, so it must be at least the inflated length. If the data
// is not valid zlib or does not fit, the function returns a marker string, and the comparison then
// fails visibly.
std::string Inflated(const std::string& deflated, size_t size) {
    std::string out(size, '\0');
    auto length = uLongf(size);
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(deflated.data()),
                   uLong(deflated.size())) != Z_OK)
        return "(not deflated)";
    out.resize(length);
    return out;
}

// Returns an empty string when the file cannot be opened, which makes the offset checks that
// follow fail instead of reading garbage.
std::string ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// A page's worth of operators, different for each page.
std::string PageText(int page) {
    std::string text;
    // 400 rows of about 30 bytes each give roughly 12 KB of text per page, and the page number
    // inside every row keeps pages distinct.
    for (int row = 0; row < 400; ++row)
        text += "BT 10 " + std::to_string(row) + " Td (page " + std::to_string(page) + " row " + std::to_string(row) +
                ") Tj ET\n";
    return text;
}

struct PdfFileTest : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("out.pdf"));
};

} // namespace

TEST_F(PdfFileTest, ObjectsAndStreamsStandWhereTheTableSays) {
    PdfFile::Layout layout;
    {
        ReplacingFile target(path);
        PdfFile file(target);
        // Numbers come out in order from 1: first is 1, never is 2, deflated is 3 and plain is 4.
        // Number 2 is never written.
        const int first = file.reserve();
        const int never = file.reserve();
        const int deflated = file.reserve();
        const int plain = file.reserve();
        file.object(first, PdfDictionary().set("Type", PdfValue::name("Catalog")));
        file.stream(deflated, PdfDictionary().set("Length1", PdfValue::integer(5)), "hello hello hello");
        file.stream(plain, PdfDictionary(), "raw", false);
        EXPECT_EQ(never, 2);
        layout = file.finishObjects();
        file.finish("tail\n");
        target.commit();
    }
    const std::string bytes = ReadAll(path);
    // One offset per number from 0 to 4. Entry 0 and any number never written stay 0.
    ASSERT_EQ(layout.offsets.size(), 5U);
    EXPECT_EQ(bytes.substr(0, 9), "%PDF-1.7\n");
    EXPECT_EQ(layout.offsets[0], 0);
    // Objects follow the order of the calls, so the catalog, object 1, is directly followed by
    // object 3, with nothing in between for the unwritten 2.
    const std::string catalog = "1 0 obj\n<</Type /Catalog>>\nendobj\n3 0 obj";
    EXPECT_EQ(bytes.substr(size_t(layout.offsets[1]), catalog.size()), catalog);
    EXPECT_EQ(layout.offsets[2], 0) << "a number reserved and never written";
    EXPECT_EQ(bytes.substr(size_t(layout.offsets[4])),
              "4 0 obj\n<< /Length 3>>\nstream\nraw\nendstream\nendobj\ntail\n");

    // The caller's own keys come first, then /Filter and /Length are appended. The data starts 10
    // bytes after ">>", which is the length of ">>\nstream\n".
    const std::string streamHead = "3 0 obj\n<</Length1 5 /Filter /FlateDecode /Length ";
    ASSERT_EQ(bytes.substr(size_t(layout.offsets[3]), streamHead.size()), streamHead);
    const size_t lengthAt = size_t(layout.offsets[3]) + streamHead.size();
    const size_t length = std::stoul(bytes.substr(lengthAt));
    const size_t dataAt = bytes.find(">>\nstream\n", lengthAt) + 10;
    EXPECT_EQ(Inflated(bytes.substr(dataAt, length), 100), "hello hello hello");
    EXPECT_EQ(bytes.substr(dataAt + length, 18), "\nendstream\nendobj\n");
    // end is where the objects stop and the tail begins, which is the file size minus the 5 bytes
    // of "tail\n".
    EXPECT_EQ(layout.end, static_cast<long long>(bytes.size() - 5));
}

// More pages than the second thread holds at once: the caller waits for room and nothing is lost.
TEST_F(PdfFileTest, ManyPagesComeOutInOrderAndWhole) {
    // 160 pages that grow by 997 bytes each, up to about 170 KB for the last one, so the caller
    // has to wait on the second thread more than once.
    constexpr int Pages = 160;
    std::vector<int> numbers;
    PdfFile::Layout layout;
    {
        ReplacingFile target(path);
        PdfFile file(target);
        for (int page = 0; page < Pages; ++page) {
            numbers.push_back(file.reserve());
            file.stream(numbers.back(), PdfDictionary(), PageText(page) + std::string(size_t(page) * 997, 'x'));
        }
        layout = file.finishObjects();
        file.finish({});
        target.commit();
    }
    const std::string bytes = ReadAll(path);
    for (int page = 0; page < Pages; ++page) {
        SCOPED_TRACE(page);
        // Offsets are indexed by object number, not by the order of the pages.
        const auto at = size_t(layout.offsets[size_t(numbers[size_t(page)])]);
        const std::string head = std::to_string(numbers[size_t(page)]) + " 0 obj\n<< /Filter /FlateDecode /Length ";
        ASSERT_EQ(bytes.substr(at, head.size()), head);
        const size_t length = std::stoul(bytes.substr(at + head.size()));
        const size_t dataAt = bytes.find(">>\nstream\n", at) + 10;
        const std::string expected = PageText(page) + std::string(size_t(page) * 997, 'x');
        EXPECT_EQ(Inflated(bytes.substr(dataAt, length), expected.size()), expected);
    }
}

TEST_F(PdfFileTest, ACompressorThatCannotStartIsAnErrorNotAFile) {
    ReplacingFile target(path);
    try {
        // The second argument is a zlib compression level, and 42 is outside zlib's range. The
        // constructor is expected to throw a PrinterError rather than produce a file.
        PdfFile file(target, 42);
        FAIL() << "no level 42";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Printer error"));
        EXPECT_EQ(e.number(), AppError::PrinterError);
    }
}

// A failure on the second thread comes out of the caller's next call.
TEST_F(PdfFileTest, AFullDiskIsReportedToTheCaller) {
    // Writes to /dev/full fail with "no space left". 2000 plain streams of 64 KiB each, about 125
    // MiB in all, make sure a write fails while the loop still runs. The failure may come out of
    // stream or out of finishObjects; if nothing is thrown, `reported` stays empty and the check
    // fails.
    ReplacingFile target(QStringLiteral("/dev/full"));
    PdfFile file(target);
    QString reported;
    try {
        for (int page = 0; page < 2000; ++page) {
            const int number = file.reserve();
            file.stream(number, PdfDictionary(), std::string(64 * 1024, char('a' + page % 26)), false);
        }
        file.finishObjects();
    } catch (const AppError& e) {
        reported = e.description();
    }
    EXPECT_TRUE(reported.contains(QStringLiteral("Disk full"))) << reported.toStdString();
}
