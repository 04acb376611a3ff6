/*
 * Writes zip packages with ZipPackage and reads them back through the interop helper. One test
 * adds a part held in memory and a part streamed from a ZipPartSource in blocks of varied sizes,
 * and checks that both come back byte for byte. The other gives a source whose announced size
 * differs from what it hands over, and checks that close() throws AppError while the file already
 * at the path is kept.
 */
#include "interop_support.h"
#include "platform/app_error.h"
#include "zip/zip_package.h"

#include <gtest/gtest.h>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

using namespace quillory;

namespace {

// A part handed over in blocks of the given sizes, each filled with numbered lines.
class BlockSource : public ZipPartSource {
public:
    explicit BlockSource(const std::vector<qsizetype>& sizes) {
        for (qsizetype size : sizes) {
            QByteArray block;
            while (block.size() < size)
                block += QByteArray::number(block.size() + m_size) + " a line of the part\n";
            // The last line is cut so the block is exactly `size` bytes.
            block.truncate(size);
            m_size += size;
            m_blocks.push_back(block);
        }
    }
    qint64 size() const override { return m_size; }
    // rewind lets the source be read again from its first block.
    void rewind() override { m_next = 0; }
    // An empty view marks the end of the part.
    QByteArrayView next() override { return m_next < m_blocks.size() ? m_blocks[m_next++] : QByteArrayView(); }
    QByteArray all() const {
        QByteArray data;
        for (const QByteArray& block : m_blocks)
            data += block;
        return data;
    }

private:
    std::vector<QByteArray> m_blocks;
    size_t m_next = 0;
    qint64 m_size = 0;
};

// A part whose announced size is off by `shift` bytes from what it hands over.
class MisSizedSource : public BlockSource {
public:
    MisSizedSource(const std::vector<qsizetype>& sizes, qint64 shift) : BlockSource(sizes), m_shift(shift) {}
    // Only the announced size is shifted; the blocks handed over are unchanged, 3,200 bytes in the
    // test.
    qint64 size() const override { return BlockSource::size() + m_shift; }

private:
    qint64 m_shift;
};

} // namespace

TEST(ZipPackage, StreamedPartsComeBackWholeWhateverTheirBlocks) {
    constexpr qsizetype KiB = 1024;
    struct Case {
        const char* what;
        std::vector<qsizetype> blocks;
    };
    // The empty case hands over no blocks at all, and the 1-byte and 333-byte blocks give odd
    // ends.
    const Case cases[] = {
        {"nothing at all", {}},
        {"one small block", {100}},
        {"blocks that fill a deflated piece exactly", {256 * KiB, 256 * KiB, 256 * KiB, 256 * KiB}},
        {"several pieces and an odd end", {700 * KiB, 1, 1500 * KiB, 3 * KiB, 1024 * KiB, 333}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        BlockSource source(c.blocks);
        const QString path = dir.filePath(QStringLiteral("part.zip"));
        ZipPackage package(path);
        package.addPart("first.txt", {QByteArrayView("a part read where it lies")});
        package.addPart("streamed.txt", source);
        package.close();
        EXPECT_EQ(interop::ZipPart(path, QStringLiteral("first.txt")), QByteArray("a part read where it lies"))
            << c.what;
        const QByteArray got = interop::ZipPart(path, QStringLiteral("streamed.txt"));
        // Comparing sizes first gives a readable failure before the full byte comparison.
        EXPECT_EQ(got.size(), source.size()) << c.what;
        EXPECT_TRUE(got == source.all()) << c.what;
    }
}

TEST(ZipPackage, APartThatBreaksItsAnnouncedSizeFailsTheSaveAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("part.zip"));
    // The shifts announce sizes both below and above the 3,200 bytes handed over: 3,199, 3,201 and
    // 8,200.
    for (const qint64 shift : {qint64(-1), qint64(1), qint64(5000)}) {
        {
            // The inner scope closes the old file before ZipPackage opens the same path.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the old file");
        }
        MisSizedSource source({3000, 200}, shift);
        ZipPackage package(path);
        package.addPart("streamed.txt", source);
        try {
            package.close();
            ADD_FAILURE() << "no failure for a size off by " << shift;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), AppError::PathFileAccess) << shift;
            // The failure says what became of the file it was to replace.
            EXPECT_EQ(e.description(), QStringLiteral("Path/File access error: %1 (a part held 3200 bytes, not the %2 "
                                                      "it announced); %1 was not replaced, the previous file is kept")
                                           .arg(path)
                                           .arg(3200 + shift));
        }
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The old 12-byte content is still there after the failed close.
        EXPECT_EQ(kept.readAll(), QByteArray("the old file")) << shift;
    }
}
