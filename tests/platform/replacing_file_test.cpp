#include "platform/app_error.h"
#include "platform/replacing_file.h"
#include "platform/unfinished_files.h"
#include "test_files.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

    // Its failure was reported where it was met: the commit only takes the new file away.
    ReplacingFile failed(target);
    write(failed, "half");
    failed.markFailed();
    EXPECT_NO_THROW(failed.commit());
    EXPECT_EQ(ReadTestFile(target), QByteArray("OLD"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("out.txt")});
}

// A write that fails says what became of the file it was to replace, only where there was one,
// and is the file's one failure: what follows is dropped, and the commit puts nothing in place.
TEST_F(ReplacingFileTest, AFailedWriteIsOneFailureThatSaysWhetherTheOldFileIsKept) {
    // A file size limit makes the write fail (EFBIG) as a full disk would.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &before), 0);
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct rlimit small = {10, limit.rlim_max};
    const QString old = WriteTestFile(path(QStringLiteral("old.txt")), "OLD");
    const QString fresh = path(QStringLiteral("new.txt"));
    const std::pair<QString, QString> cases[] = {
        {old, QStringLiteral("; ") + old + QStringLiteral(" was not replaced, the previous file is kept")},
        {fresh, QStringLiteral(")")},
    };
    for (const auto& [target, ending] : cases) {
        SCOPED_TRACE(qPrintable(target));
        ReplacingFile file(target);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        QString description;
        try {
            write(file, QByteArray(100, 'x'));
        } catch (const AppError& e) {
            description = e.description();
        }
        EXPECT_NO_THROW(write(file, "more"));
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        EXPECT_TRUE(description.startsWith(QStringLiteral("Path/File access error: ") + target))
            << qPrintable(description);
        EXPECT_TRUE(description.endsWith(ending)) << qPrintable(description);
        EXPECT_TRUE(file.failed());
        EXPECT_NO_THROW(file.commit());
    }
    ::sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_EQ(ReadTestFile(old), QByteArray("OLD"));
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(names(), QStringList{QStringLiteral("old.txt")});
}

// A library that writes the path it is given (libzip) makes its own file beside it, the path and
// six characters, and renames it there at the end: what a fatal signal removes takes that file too,
// and no other.
TEST_F(ReplacingFileTest, TheFilesLeftForASignalIncludeALibrarysOwnFile) {
    const QString target = WriteTestFile(path(QStringLiteral("out.docx")), "OLD");
    const QString stranger = WriteTestFile(path(QStringLiteral(".out.docx.quillory-other")), "not ours");
    ReplacingFile file(target, ReplacingFile::Writer::ByPath);
    const QString library = WriteTestFile(file.writePath() + QStringLiteral(".a1b2c3"), "part");
    ASSERT_EQ(names().size(), 4);
    RemoveUnfinishedFilesNow();
    EXPECT_EQ(names(), QStringList({QStringLiteral(".out.docx.quillory-other"), QStringLiteral("out.docx")}));
    EXPECT_EQ(ReadTestFile(target), QByteArray("OLD"));
    EXPECT_EQ(ReadTestFile(stranger), QByteArray("not ours"));
    file.discard();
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
