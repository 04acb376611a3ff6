#include "platform/app_error.h"
#include "platform/replacing_file.h"
#include "test_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quillory;

namespace {

struct ReplacingFileTest : ::testing::Test {
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList names() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    static unsigned modeOf(const QString& file) {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    static void write(ReplacingFile& file, const QByteArray& bytes) { file.write(bytes.constData(), bytes.size()); }
};

// The old file stays whole until the commit; the new one takes its name and its mode.
TEST_F(ReplacingFileTest, TheNewFileTakesThePlaceAndModeOfTheOldOnlyAtTheCommit) {
    const QString target = WriteTestFile(path(QStringLiteral("out.txt")), "OLD");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0604), 0);
    ReplacingFile file(target);
    write(file, "new ");
    write(file, "text");
    EXPECT_EQ(ReadTestFile(target), QByteArray("OLD"));
    EXPECT_TRUE(file.writePath().startsWith(path(QStringLiteral(".out.txt.quillory-"))));
    EXPECT_EQ(names().size(), 2);
    file.commit();
    EXPECT_EQ(ReadTestFile(target), QByteArray("new text"));
    EXPECT_EQ(modeOf(target), 0604u);
    EXPECT_EQ(names(), QStringList{QStringLiteral("out.txt")});
}

// Given up, or after a failed write, the new file goes and the old one stays.
TEST_F(ReplacingFileTest, AFileGivenUpOrFailedLeavesTheOldOneAlone) {
    const QString target = WriteTestFile(path(QStringLiteral("out.txt")), "OLD");
    {
        ReplacingFile file(target);
        write(file, "half");
    }
    EXPECT_EQ(ReadTestFile(target), QByteArray("OLD"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("out.txt")});

    ReplacingFile failed(target);
    write(failed, "half");
    failed.markFailed();
    try {
        failed.commit();
        ADD_FAILURE() << "a failed file was put in place";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(),
                  target + QStringLiteral(" was not replaced: writing it failed, so the previous file is kept"));
    }
    EXPECT_EQ(ReadTestFile(target), QByteArray("OLD"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("out.txt")});
}

// A FIFO has no file to put in its place: its reader gets the bytes as they are written.
TEST_F(ReplacingFileTest, AFifoIsWrittenDirectly) {
    const QString fifo = path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray got;
    std::thread reader([&] { got = ReadTestFile(fifo); });
    {
        ReplacingFile file(fifo);
        EXPECT_EQ(file.writePath(), fifo);
        write(file, "through the pipe");
        file.commit();
    }
    reader.join();
    EXPECT_EQ(got, QByteArray("through the pipe"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("pipe")});
}

TEST_F(ReplacingFileTest, WhatCannotBeReplacedIsRefusedByName) {
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    const QString readOnly = WriteTestFile(path(QStringLiteral("ro.txt")), "keep");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    struct Case {
        QString target;
        QString description;
        bool skipAsRoot;
    };
    const Case cases[] = {
        {path(QStringLiteral("missing/out.txt")), QStringLiteral("Path not found"), false},
        {path(QStringLiteral("folder")), QStringLiteral("Path/File access error"), false},
        {readOnly, QStringLiteral("Permission denied"), true},
    };
    for (const Case& c : cases) {
        if (c.skipAsRoot && ::geteuid() == 0)
            continue;
        SCOPED_TRACE(qPrintable(c.target));
        try {
            ReplacingFile file(c.target);
            ADD_FAILURE() << "opened";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.description().startsWith(c.description)) << e.description().toStdString();
        }
    }
    EXPECT_EQ(ReadTestFile(readOnly), QByteArray("keep"));
}

} // namespace
