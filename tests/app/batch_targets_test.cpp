#include "program_fixture.h"
#include "read_back.h"
#include "test_files.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Whether `path` holds a whole document of the format that its reader opens, with `mustHold` in it.
void ExpectWholeDocument(const QString& format, const QString& path, const QString& mustHold) {
    SCOPED_TRACE(qPrintable(format + u' ' + path));
    const ReadBackDocument document = ReadDocument(format, path);
    EXPECT_EQ(document.problem.toStdString(), "") << "the reader refused it";
    EXPECT_TRUE(document.text.contains(mustHold)) << document.text.left(2000).toStdString();
}

// The real program's batch mode against what it writes to: outputs in a listed folder, standard
// output, stops and cut cells. What every format shares is in format_suite_test.cpp.
struct BatchTargets : ProgramFixture {
    // Waits until the program has taken the signal `number` sent to it: it is pending no more.
    static void waitUntilTaken(const QProcess& p, int number) {
        const QString status = QStringLiteral("/proc/%1/status").arg(p.processId());
        const quint64 bit = quint64(1) << (number - 1);
        for (;;) {
            bool pending = false;
            for (const QByteArray& line : ReadTestFile(status).split('\n'))
                if (line.startsWith("SigPnd:") || line.startsWith("ShdPnd:"))
                    pending = pending || (line.mid(7).trimmed().toULongLong(nullptr, 16) & bit) != 0;
            if (!pending || ProgramHasEnded(p))
                return;
            QThread::usleep(200);
        }
    }
};

// An earlier listing saved in a listed folder is replaced, never listed again.
TEST_F(BatchTargets, AnEarlierListingInAListedFolderIsReplacedNotListed) {
    make(QStringLiteral("d/a.txt"), "hello\n");
    for (const QString& format : ExportFormats()) {
        SCOPED_TRACE(format.toStdString());
        const QString output = QStringLiteral("d/out.") + format;
        QString first;
        for (int run = 0; run < 2; ++run) {
            const ProgramOutcome r =
                this->run({"--export", format, "--output", output, "--overwrite", "--names", "name", "d"});
            EXPECT_EQ(r.exitCode, 0) << r.err.constData();
            const ReadBackDocument document = ReadDocument(format, path(output));
            EXPECT_EQ(document.problem.toStdString(), "");
            if (run == 0)
                first = document.text;
            else
                EXPECT_EQ(document.text.toStdString(), first.toStdString());
        }
        EXPECT_TRUE(first.contains(QStringLiteral("a.txt"))) << first.toStdString();
        EXPECT_FALSE(first.contains(QStringLiteral("out."))) << first.toStdString();
        QFile::remove(path(output)); // not a listing of the next format's
    }
}

// Standard output (a pipe here) is written directly, in every format.
TEST_F(BatchTargets, StandardOutputIsWrittenDirectly) {
    make(QStringLiteral("a.txt"), "alpha\n");
    for (const QString& format : ExportFormats()) {
        SCOPED_TRACE(format.toStdString());
        const ProgramOutcome r =
            run({"--export", format, "--output", "/dev/stdout", "--overwrite", "--names", "name", "a.txt"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        ExpectWholeDocument(format, WriteTestFile(path(QStringLiteral("copy.") + format), r.out),
                            QStringLiteral("alpha"));
    }
    EXPECT_EQ(run({"--export", "text", "--output", "/dev/stdout", "--overwrite", "--names", "name", "a.txt"}).out,
              QByteArray("a.txt\r\n-----\r\nalpha\n\r\n\r\n"));
}

// A second Ctrl+C ends the program at once: the old file stays, and the new one is removed. The
// export is held mid-way: each missing file is a line on standard error, which is not read, so the
// program waits on the full pipe while both signals come.
TEST_F(BatchTargets, ASecondInterruptEndsAtOnceAndKeepsThePreviousFile) {
    make(QStringLiteral("first.txt"), "first");
    QStringList items{QStringLiteral("first.txt")};
    for (int i = 0; i < 4000; ++i)
        items << QStringLiteral("missing-%1-a-name-long-enough-to-fill-the-pipe.txt").arg(i);
    for (const QString& format : ExportFormats()) {
        SCOPED_TRACE(format.toStdString());
        const QString output = path(QStringLiteral("out.") + format);
        WriteTestFile(output, "OLD");
        QProcess p;
        start(p, QStringList{"--export", format, "--output", output, "--overwrite"} + items);
        // Past the first file, so that the new file has been begun where a format writes it as it goes.
        ASSERT_TRUE(WaitUntilBlockedOnAPipe(p)) << "the export ended before it could be interrupted";
        signal(p, SIGINT);
        waitUntilTaken(p, SIGINT); // two signals pending at once would arrive as one
        signal(p, SIGINT);
        ASSERT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(ReadTestFile(output), QByteArray("OLD"));
        EXPECT_EQ(leftBehind(), "");
    }
}

// Ctrl+C in the middle of one huge file ends it between two pieces and saves a whole document.
TEST_F(BatchTargets, AnInterruptInsideOneHugeFileStopsBetweenItsPieces) {
    const qsizetype size = 40 * 1024 * 1024;
    make(QStringLiteral("huge.txt"), QByteArray(size, 'a')); // one line
    const QString output = path(QStringLiteral("out.pdf"));
    QProcess p;
    start(p, {"--export", "pdf", "--output", output, "huge.txt"});
    ASSERT_TRUE(WaitForNewFile(p, output, 100000)); // pages of the huge line are coming
    signal(p, SIGINT);
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 130);
    EXPECT_EQ(p.readAllStandardError(), QByteArray("quillory: interrupted after 1 of 1 entries\n"));
    const QString text = PdfText(output);
    EXPECT_TRUE(text.startsWith(path(QStringLiteral("huge.txt")))) << text.left(100).toStdString();
    EXPECT_LT(text.count(u'a'), size);
    EXPECT_EQ(leftBehind(), "");
}

// The spreadsheet: an earlier book in the listed folder takes no row, and each cut cell is one line.
TEST_F(BatchTargets, SpreadsheetRowsFollowOneAnotherAndEachCutCellIsOneLine) {
    make(QStringLiteral("d/a.txt"), QByteArray(40000, 'a'));
    make(QStringLiteral("d/b.txt"), "bee\n");
    make(QStringLiteral("d/c.txt"), QByteArray(33000, 'c'));
    make(QStringLiteral("d/a.xlsx"), "OLD"); // listed between a.txt and b.txt
    const ProgramOutcome r = run({"--export", "excel", "--output", "d/a.xlsx", "--overwrite", "--names", "name", "d"});
    EXPECT_EQ(r.exitCode, 1);
    const auto cut = [&](const char* name) -> QByteArray {
        const QByteArray file = path(QStringLiteral("d/") + QString::fromLatin1(name)).toUtf8();
        return "quillory: The contents of " + file +
               " were cut to their first 32,767 characters, as a cell holds at most 32,767.\n";
    };
    EXPECT_EQ(r.err, QByteArray(cut("a.txt") + cut("c.txt"))) << r.err.constData();

    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, openpyxl\n"
                            "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows("
                            "values_only=True):\n"
                            "    print(row[0], len(row[1] or ''))\n"),
             path(QStringLiteral("d/a.xlsx"))});
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.readAllStandardOutput(), QByteArray("File Name 12\na.txt 32767\nb.txt 4\nc.txt 32767\n"))
        << p.readAllStandardError().constData();
}

TEST_F(BatchTargets, NamesAreShownWithTheirControlCharactersVisible) {
    const QByteArray hostile = "x\x1b]0;PWNED\x07\x1b[2Jy.txt";
    const QString name = QFile::decodeName(hostile);
    const ProgramOutcome r = run({"--export", "text", "--output", "out.txt", "--names", "name", name});
    EXPECT_EQ(r.exitCode, 1);
    for (const char c : r.err)
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << int(c);
    EXPECT_TRUE(r.err.contains(QStringLiteral("x\u241B]0;PWNED\u2407\u241B[2Jy.txt").toUtf8())) << r.err.constData();
}

TEST_F(BatchTargets, AnEmptyItemIsAUsageError) {
    make(QStringLiteral("a.txt"), "alpha\n");
    const ProgramOutcome r = run({"--export", "text", "--output", "out.txt", "a.txt", ""});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith("quillory: an ITEM is empty\nusage: ")) << r.err.constData();
    EXPECT_EQ(bytes(QStringLiteral("out.txt")), QByteArray("<missing>"));
}

} // namespace
