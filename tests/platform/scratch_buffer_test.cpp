#include "platform/app_error.h"
#include "platform/posix_file_system.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quillory;

// Bytes put aside by an export come back as they went in, whatever their size, and the large ones
// leave nothing in the temporary folder.
namespace {

// The temporary folder the scratch goes to, for the life of the object.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const QString& path)
        : m_saved(qgetenv("TMPDIR")), m_had(qEnvironmentVariableIsSet("TMPDIR")) {
        qputenv("TMPDIR", path.toLocal8Bit());
    }
    ~TemporaryFolder() {
        if (m_had)
            qputenv("TMPDIR", m_saved);
        else
            qunsetenv("TMPDIR");
    }

private:
    QByteArray m_saved;
    bool m_had;
};

// `size` bytes that tell every position apart from its neighbours.
QByteArray Pattern(qsizetype size, int seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed + i / 251) & 0xFF);
    return bytes;
}

TEST(ScratchBuffer, GivesBackWhatWasPutAsideInOrderBelowAndAboveWhatMemoryHolds) {
    QTemporaryDir folder;
    TemporaryFolder tmp(folder.path());
    PosixFileSystem fs;
    struct Case {
        std::vector<qsizetype> appends;
        qint64 readSize;
    };
    const std::vector<Case> cases = {
        {{}, 65536},
        {{0, 1, 0}, 7},
        {{65536, 65536, 1000}, 65536},
        {{(1 << 20) - 1, 1, 1}, 65536},              // crosses into the file by a byte
        {{65536, 3 << 20, 65536, 17}, 1000003},      // one piece larger than memory holds
        {{1 << 20, 1 << 20, 1 << 20, 12345}, 65536}, // many pieces in the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.appends));
        const auto scratch = fs.makeScratch();
        QByteArray all;
        int seed = 0;
        for (const qsizetype size : c.appends) {
            const QByteArray piece = Pattern(size, ++seed);
            scratch->append(piece);
            all += piece;
        }
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        scratch->rewind();
        QByteArray back;
        for (QByteArray piece; !(piece = scratch->read(c.readSize)).isEmpty();) {
            EXPECT_LE(piece.size(), c.readSize);
            back += piece;
        }
        EXPECT_TRUE(back == all) << back.size() << " bytes back of " << all.size();
        EXPECT_TRUE(scratch->read(c.readSize).isEmpty());
    }
}

TEST(ScratchBuffer, ATemporaryFolderThatTakesNoFileFailsOnlyWhenMemoryIsNotEnough) {
    QTemporaryDir folder;
    const QString notAFolder = folder.filePath(QStringLiteral("file"));
    {
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TemporaryFolder tmp(notAFolder);
    PosixFileSystem fs;
    const auto scratch = fs.makeScratch();
    scratch->append(Pattern(1000, 1));
    try {
        scratch->append(Pattern(2 << 20, 2));
        ADD_FAILURE() << "no failure";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), AppError::PathNotFound) << e.description().toStdString();
    }
}

} // namespace
