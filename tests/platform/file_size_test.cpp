/*
 * Checks that PosixFileSystem::fileSize gives a size only for a path that ends at a regular file,
 * following a link to one. It gives nothing for folders, links to folders, dangling links, FIFOs,
 * missing paths and the empty path.
 */
#include "platform/posix_file_system.h"
#include "test_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>

using namespace quillory;

namespace {

TEST(PosixFileSize, IsTheSizeOfTheRegularFileAPathLeadsTo) {
    QTemporaryDir dir;
    const auto at = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    WriteTestFile(at("five.txt"), "12345");
    WriteTestFile(at("empty.txt"), {});
    WriteTestFile(at("na\xc3\xafve \xe6\x97\xa5.txt"), "abc");
    QDir().mkpath(at("folder"));
    // The links lead to a file, a folder and a name that does not exist, to show that fileSize
    // follows a link and judges what it leads to.
    QFile::link(at("five.txt"), at("to-five"));
    QFile::link(at("folder"), at("to-folder"));
    QFile::link(at("missing.txt"), at("dangling"));
    ASSERT_EQ(::mkfifo(at("fifo").toUtf8().constData(), 0600), 0);

    struct Case {
        const char* name;
        std::optional<qint64> size;
    };
    const std::vector<Case> cases = {
        {"five.txt", 5},
        {"empty.txt", 0},
        {"na\xc3\xafve \xe6\x97\xa5.txt", 3},
        {"to-five", 5},
        {"folder", std::nullopt},
        {"to-folder", std::nullopt},
        {"dangling", std::nullopt},
        {"fifo", std::nullopt},
        {"missing.txt", std::nullopt},
    };
    PosixFileSystem fs;
    for (const Case& c : cases)
        EXPECT_EQ(fs.fileSize(at(c.name)), c.size) << c.name;
    EXPECT_EQ(fs.fileSize(QString()), std::nullopt);
}

} // namespace
