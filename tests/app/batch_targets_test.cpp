#include "program_environment.h"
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

const char* const Formats[] = {"text", "markdown", "rtf", "pdf", "word", "excel"};

QString extensionOf(const QString& format) {
    static const QHash<QString, QString> Extensions = {{"text", "txt"}, {"markdown", "md"}, {"rtf", "rtf"},
                                                       {"pdf", "pdf"},  {"word", "docx"},   {"excel", "xlsx"}};
    return Extensions.value(format);
}

// Whether `path` holds a whole document of the format, as its readers see it.
void ExpectWholeDocument(const QString& format, const QString& path, const QByteArray& mustHold) {
    SCOPED_TRACE(qPrintable(format + u' ' + path));
    const QByteArray bytes = ReadTestFile(path);
    if (format == QStringLiteral("pdf")) {
        EXPECT_TRUE(PdfText(path).toUtf8().contains(mustHold));
    } else if (format == QStringLiteral("word") || format == QStringLiteral("excel")) {
        // Every part inflates with its CRC right: the package is whole.
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                     QStringLiteral("import sys, zipfile\n"
                                                                    "z = zipfile.ZipFile(sys.argv[1])\n"
                                                                    "sys.exit(1 if z.testzip() else 0)\n"),
                                                     path});
        ASSERT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    } else if (format == QStringLiteral("rtf")) {
        EXPECT_TRUE(bytes.startsWith("{\\rtf1")) << bytes.left(40).constData();
        EXPECT_TRUE(bytes.trimmed().endsWith('}'));
        EXPECT_TRUE(bytes.contains(mustHold));
    } else {
        EXPECT_TRUE(bytes.contains(mustHold));
    }
}

// The real program's batch mode against what it writes to: outputs that are inputs, links,
// devices, kills, full disks and stops.
struct BatchTargets : ::testing::Test {
    QTemporaryDir dir;
    QTemporaryDir home;

    QString path(const QString& name) const { return dir.filePath(name); }
    QString make(const QString& name, const QByteArray& data) const { return WriteTestFile(path(name), data); }
    QByteArray bytes(const QString& name) const { return ReadTestFile(path(name)); }
    // Files of the program's own beside its targets: none may be left.
    QStringList leftBehind(const QString& folder = {}) const {
        return QDir(folder.isEmpty() ? dir.path() : folder)
            .entryList({QStringLiteral(".*quillory-*")}, QDir::Files | QDir::Hidden);
    }

    void start(QProcess& p, const QStringList& args) const {
        p.setProcessEnvironment(ProgramEnvironment(home.path()));
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(QUILLORY_BINARY), args);
        ASSERT_TRUE(p.waitForStarted(-1));
    }
    struct Outcome {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Outcome run(const QStringList& args) const {
        QProcess p;
        start(p, args);
        EXPECT_TRUE(p.waitForFinished(-1));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }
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
    // A tree that takes a while to list, of text no deflate can shrink much.
    void makeTree(const QString& folder, int files, int bytesEach) const {
        QRandomGenerator random(7);
        for (int i = 0; i < files; ++i) {
            QByteArray data(bytesEach * 3 / 4, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
            make(folder + QStringLiteral("/f%1.txt").arg(i, 4, 10, QLatin1Char('0')), data.toBase64());
        }
    }
};

TEST_F(BatchTargets, AnOutputThatIsAlsoAnItemIsRefusedBeforeAnythingIsWritten) {
    make(QStringLiteral("in.txt"), "ORIGINAL\n");
    ASSERT_EQ(::symlink("in.txt", QFile::encodeName(path(QStringLiteral("alias.txt"))).constData()), 0);
    for (const char* format : Formats) {
        // The same file by its name, and through a link to it.
        for (const QString& output : {QStringLiteral("in.txt"), QStringLiteral("alias.txt")}) {
            SCOPED_TRACE(qPrintable(QString::fromLatin1(format) + u' ' + output));
            const Outcome r =
                run({"--export", QString::fromLatin1(format), "--output", output, "--overwrite", "in.txt"});
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_EQ(r.err, "quillory: the output " + path(output).toUtf8() +
                                 " is also an ITEM to export: choose another --output\n");
            EXPECT_EQ(bytes(QStringLiteral("in.txt")), QByteArray("ORIGINAL\n"));
        }
    }
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("alias.txt"))).isSymLink());
}

// An earlier listing saved in a listed folder is replaced, never listed again.
TEST_F(BatchTargets, AnEarlierListingInAListedFolderIsReplacedNotListed) {
    make(QStringLiteral("d/a.txt"), "hello\n");
    const QByteArray expected = path(QStringLiteral("d/a.txt")).toUtf8();
    for (const char* format : {"text", "markdown"}) {
        SCOPED_TRACE(format);
        const QString output = QStringLiteral("d/out.") + extensionOf(QString::fromLatin1(format));
        QByteArray first;
        for (int run = 0; run < 2; ++run) {
            const Outcome r = this->run(
                {"--export", QString::fromLatin1(format), "--output", output, "--overwrite", "--names", "name", "d"});
            EXPECT_EQ(r.exitCode, 0) << r.err.constData();
            if (run == 0)
                first = bytes(output);
        }
        EXPECT_EQ(bytes(output), first);
        EXPECT_EQ(first.count("a.txt"), 1) << first.constData();
        EXPECT_FALSE(first.contains("out.")) << first.constData();
        QFile::remove(path(output)); // not a listing of the next format's
    }
}

// A kill in the middle of an export leaves the file it was to replace as it was.
TEST_F(BatchTargets, AKilledExportLeavesThePreviousFileWhole) {
    makeTree(QStringLiteral("tree"), 300, 40000);
    for (const char* format : {"text", "markdown", "pdf"}) {
        SCOPED_TRACE(format);
        const QString output = path(QStringLiteral("out.") + extensionOf(QString::fromLatin1(format)));
        WriteTestFile(output, "OLD");
        QProcess p;
        start(p, {"--export", QString::fromLatin1(format), "--output", output, "--overwrite", "tree"});
        ASSERT_TRUE(WaitForNewFile(p, output)) << "the export ended before it could be killed";
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        ASSERT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(ReadTestFile(output), QByteArray("OLD"));
        // A kill is the one failure the program cannot clean up after: its hidden new file stays.
        for (const QString& name : leftBehind())
            QFile::remove(path(name));
    }
}

// A full disk: every format reports it once, fails, and keeps the old file; nothing is left
// beside it. Needs a small file system of its own, mounted in a namespace (root only).
TEST_F(BatchTargets, AFullDiskKeepsThePreviousFileAndIsReportedOnce) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    makeTree(QStringLiteral("tree"), 150, 30000); // 4.5 MB of text for a 2 MB disk
    const QString disk = path(QStringLiteral("disk"));
    QDir().mkpath(disk);
    for (const char* format : Formats) {
        SCOPED_TRACE(format);
        const QString output = disk + QStringLiteral("/out.") + extensionOf(QString::fromLatin1(format));
        const QString script =
            QStringLiteral("mount -t tmpfs -o size=2m tmpfs \"$1\" || exit 99\n"
                           "printf OLD > \"$2\"\n"
                           "\"$3\" --export \"$4\" --output \"$2\" --overwrite --no-contents tree\n"
                           "\"$3\" --export \"$4\" --output \"$2\" --overwrite tree\n"
                           "echo \"rc=$? old=$(head -c 3 \"$2\") files=$(ls -A \"$1\" | tr '\\n' ' ')\"\n");
        QProcess p;
        p.setProcessEnvironment(ProgramEnvironment(home.path()));
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral("unshare"),
                {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), disk,
                 output, QStringLiteral(QUILLORY_BINARY), QString::fromLatin1(format)});
        ASSERT_TRUE(p.waitForFinished(-1));
        const QByteArray out = p.readAllStandardOutput();
        const QByteArray err = p.readAllStandardError();
        if (p.exitCode() == 99)
            GTEST_SKIP() << "no tmpfs could be mounted here: " << err.constData();
        // The names-only listing fits and replaces the old file; the full one does not fit.
        const QByteArray fileName = QFileInfo(output).fileName().toUtf8();
        EXPECT_TRUE(out.startsWith("rc=1 ")) << out.constData() << err.constData();
        EXPECT_FALSE(out.contains("old=OLD ")) << out.constData(); // the names-only listing was put in place
        EXPECT_TRUE(out.endsWith(QByteArray("files=" + fileName + " \n"))) << out.constData();
        // One failure, then the note that the old file is kept (a cell cut is no failure of the disk).
        const QList<QByteArray> lines = err.trimmed().split('\n');
        EXPECT_LE(lines.size(), 2) << err.constData();
        EXPECT_TRUE(err.contains("Disk full") || err.contains("not replaced")) << err.constData();
    }
}

// A link as the output is written through to the file it names, which keeps its mode.
TEST_F(BatchTargets, ALinkAsTheOutputIsWrittenThroughAndStaysALink) {
    make(QStringLiteral("a.txt"), "alpha\n");
    for (const char* format : Formats) {
        SCOPED_TRACE(format);
        const QString ext = extensionOf(QString::fromLatin1(format));
        const QString real = make(QStringLiteral("real.") + ext, "OLD");
        ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
        const QString link = path(QStringLiteral("link.") + ext);
        QFile::remove(link);
        ASSERT_EQ(::symlink(QFile::encodeName(QStringLiteral("real.") + ext).constData(),
                            QFile::encodeName(link).constData()),
                  0);
        // A link to a file that does not exist yet makes that file.
        const QString dangling = path(QStringLiteral("dangling.") + ext);
        QFile::remove(dangling);
        QFile::remove(path(QStringLiteral("made.") + ext));
        ASSERT_EQ(::symlink(QFile::encodeName(QStringLiteral("made.") + ext).constData(),
                            QFile::encodeName(dangling).constData()),
                  0);
        for (const QString& output : {link, dangling}) {
            const Outcome r =
                run({"--export", QString::fromLatin1(format), "--output", output, "--overwrite", "a.txt"});
            EXPECT_EQ(r.exitCode, 0) << r.err.constData();
            EXPECT_TRUE(QFileInfo(output).isSymLink());
        }
        ExpectWholeDocument(QString::fromLatin1(format), real, "alpha");
        ExpectWholeDocument(QString::fromLatin1(format), path(QStringLiteral("made.") + ext), "alpha");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
    EXPECT_EQ(leftBehind(), QStringList());
}

// Standard output (a pipe here) is written directly, in every format.
TEST_F(BatchTargets, StandardOutputIsWrittenDirectly) {
    make(QStringLiteral("a.txt"), "alpha\n");
    for (const char* format : Formats) {
        SCOPED_TRACE(format);
        const Outcome r = run({"--export", QString::fromLatin1(format), "--output", "/dev/stdout", "--overwrite",
                               "--names", "name", "a.txt"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        const QString copy =
            WriteTestFile(path(QStringLiteral("copy.") + extensionOf(QString::fromLatin1(format))), r.out);
        ExpectWholeDocument(QString::fromLatin1(format), copy, "alpha");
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
    for (const char* format : {"text", "markdown", "pdf"}) {
        SCOPED_TRACE(format);
        const QString output = path(QStringLiteral("out.") + extensionOf(QString::fromLatin1(format)));
        WriteTestFile(output, "OLD");
        QProcess p;
        start(p, QStringList{"--export", QString::fromLatin1(format), "--output", output, "--overwrite"} + items);
        ASSERT_TRUE(WaitForNewFile(p, output)) << "the export ended before it could be interrupted";
        ASSERT_TRUE(WaitUntilBlockedOnAPipe(p));
        ::kill(static_cast<pid_t>(p.processId()), SIGINT);
        waitUntilTaken(p, SIGINT); // two signals pending at once would arrive as one
        ::kill(static_cast<pid_t>(p.processId()), SIGINT);
        ASSERT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(ReadTestFile(output), QByteArray("OLD"));
        EXPECT_EQ(leftBehind(), QStringList());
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
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 130);
    EXPECT_EQ(p.readAllStandardError(), QByteArray("quillory: interrupted after 1 of 1 entries\n"));
    const QString text = PdfText(output);
    EXPECT_TRUE(text.startsWith(path(QStringLiteral("huge.txt")))) << text.left(100).toStdString();
    EXPECT_LT(text.count(u'a'), size);
    EXPECT_EQ(leftBehind(), QStringList());
}

// The spreadsheet: an earlier book in the listed folder takes no row, and each cut cell is one line.
TEST_F(BatchTargets, SpreadsheetRowsFollowOneAnotherAndEachCutCellIsOneLine) {
    make(QStringLiteral("d/a.txt"), QByteArray(40000, 'a'));
    make(QStringLiteral("d/b.txt"), "bee\n");
    make(QStringLiteral("d/c.txt"), QByteArray(33000, 'c'));
    make(QStringLiteral("d/a.xlsx"), "OLD"); // listed between a.txt and b.txt
    const Outcome r = run({"--export", "excel", "--output", "d/a.xlsx", "--overwrite", "--names", "name", "d"});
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
    const Outcome r = run({"--export", "text", "--output", "out.txt", "--names", "name", name});
    EXPECT_EQ(r.exitCode, 1);
    for (const char c : r.err)
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << int(c);
    EXPECT_TRUE(r.err.contains(QStringLiteral("x\u241B]0;PWNED\u2407\u241B[2Jy.txt").toUtf8())) << r.err.constData();
}

TEST_F(BatchTargets, AnEmptyItemIsAUsageError) {
    make(QStringLiteral("a.txt"), "alpha\n");
    const Outcome r = run({"--export", "text", "--output", "out.txt", "a.txt", ""});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith("quillory: an ITEM is empty\nusage: ")) << r.err.constData();
    EXPECT_EQ(bytes(QStringLiteral("out.txt")), QByteArray("<missing>"));
}

} // namespace
