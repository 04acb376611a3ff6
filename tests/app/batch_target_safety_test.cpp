#include "program_fixture.h"
#include "read_back.h"
#include "test_files.h"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

// What a reader of the document sees of it, as text to search: a PDF's text, the XML of a
// package's parts, any other file's bytes. Empty when it is no document of its kind.
QString ReadDocumentText(const QString& format, const QString& path) {
    if (format == u"pdf")
        return PdfText(path);
    if (IsZipPackage(format))
        return RunTool(QStringLiteral("python3"),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys, zipfile\n"
                                       "z = zipfile.ZipFile(sys.argv[1])\n"
                                       "sys.exit(1) if z.testzip() else None\n"
                                       "print(''.join(z.read(n).decode(errors='replace') for n in z.namelist()))\n"),
                        path});
    return QString::fromUtf8(ReadTestFile(path));
}

// The real program against targets that must be left whole or that must fail once: standard
// output closed early, ending signals, read-only folders, links to a listed file, devices that
// refuse every byte and full disks. Its temporary folder is the test's own, so that whatever it
// leaves behind there is seen.
struct BatchTargetSafety : ProgramFixture {
    // A tree of text no deflate can shrink much, one line per file.
    void makeTree(const QString& folder, int files, int bytesEach) const {
        QRandomGenerator random(11);
        for (int i = 0; i < files; ++i) {
            QByteArray data(bytesEach * 3 / 4, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
            make(folder + QStringLiteral("/f%1.txt").arg(i, 4, 10, QLatin1Char('0')), data.toBase64());
        }
    }
    // Waits until a file whose name matches `pattern` is in `folder`; false when the program ended
    // first.
    static bool waitForFile(QProcess& p, const QString& folder, const QString& pattern) {
        while (!ProgramHasEnded(p)) {
            if (!QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden).isEmpty())
                return true;
            QThread::usleep(200);
        }
        return false;
    }
};

// Any signal that ends the program takes its new files with it, the one a zip library makes beside
// its own included; the file to replace stays as it was. Each target kind: a file beside which the
// new one is made, and standard output, which Word and Excel reach through a file in TMPDIR.
TEST_F(BatchTargetSafety, AnEndingSignalRemovesTheNewFilesAndKeepsTheOldOne) {
    makeTree(QStringLiteral("tree"), 200, 40000);
    for (const QString& format : ExportFormats()) {
        for (const bool toStandardOutput : {false, true}) {
            const bool beside = !toStandardOutput;
            // Only a zip writes a file of its own for standard output.
            if (toStandardOutput && !IsZipPackage(format))
                continue;
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(format, toStandardOutput ? "stdout" : "file").toStdString());
            const QString output = path(QStringLiteral("out.") + format);
            WriteTestFile(output, "OLD");
            QProcess p;
            start(p, {"--export", format, "--output", beside ? output : QStringLiteral("-"), "--overwrite", "tree"});
            const QString folder = beside ? dir.path() : tmp.path();
            const QString name = beside ? u'.' + QFileInfo(output).fileName() : QStringLiteral(".stdout");
            // A zip's own file is the last to come: the new file's name, a dot and six characters.
            const QString pattern = name + (IsZipPackage(format) ? QStringLiteral(".quillory-??????.??????")
                                                                 : QStringLiteral(".quillory-??????"));
            ASSERT_TRUE(waitForFile(p, folder, pattern)) << "the export ended before the signal";
            signal(p, SIGUSR1);
            ASSERT_TRUE(p.waitForFinished(-1));
            EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
            EXPECT_EQ(ReadTestFile(output), QByteArray("OLD"));
            EXPECT_EQ(leftBehind(), "");
        }
    }
}

// A writable file in a folder that takes no new file could only be written over where it is. It
// is refused with one line and kept whole, unless --in-place takes that risk. The superuser may
// make files anywhere: the program then runs as nobody.
TEST_F(BatchTargetSafety, AFileInAReadOnlyFolderIsRefusedUnlessWrittenInPlace) {
    const bool root = ::geteuid() == 0;
    const uid_t nobody = 65534;
    if (root && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "setpriv is needed to run the program as another user";
    const QString input = make(QStringLiteral("a.txt"), "alpha\n");
    for (const QString& open : {dir.path(), home.path(), tmp.path()})
        ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(input).constData(), 0644), 0);
    const auto runAs = [&](const QStringList& args) {
        if (!root)
            return run(args);
        return runProgram(QStringLiteral("setpriv"),
                          QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", QUILLORY_BINARY} + args);
    };
    for (const QString& format : ExportFormats()) {
        SCOPED_TRACE(format.toStdString());
        const QString folder = path(QStringLiteral("ro-") + format);
        const QString output = folder + QStringLiteral("/out.") + format;
        WriteTestFile(output, "OLD");
        if (root) {
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody, nobody), 0);
            ASSERT_EQ(::chown(QFile::encodeName(output).constData(), nobody, nobody), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(output).constData(), 0644), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

        const ProgramOutcome refused = runAs({"--export", format, "--output", output, "--overwrite", input});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err, "quillory: cannot replace " + output.toUtf8() +
                                   ": its folder takes no new file to put in its place; add --in-place to write "
                                   "into it directly, at the risk of leaving it cut short\n");
        EXPECT_EQ(ReadTestFile(output), QByteArray("OLD"));

        const ProgramOutcome inPlace =
            runAs({"--export", format, "--output", output, "--overwrite", "--in-place", input});
        EXPECT_EQ(inPlace.exitCode, 0) << inPlace.err.constData();
        EXPECT_TRUE(ReadDocumentText(format, output).contains(QStringLiteral("alpha")));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.") + format});
        EXPECT_EQ(leftBehind(), "");
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0); // for the folder's removal
    }
}

// The output reached through a link, or a hard link, to a file in a listed folder is never an
// entry: not in the listing, nor its tree, nor its counts.
TEST_F(BatchTargetSafety, TheOutputIsNeverAnEntryWhateverPathReachesIt) {
    for (const QString& format : ExportFormats()) {
        // A folder of each format's own, which no other format's output lies in.
        const QString folder = QStringLiteral("d-") + format;
        make(folder + QStringLiteral("/a.txt"), "alpha\n");
        make(folder + QStringLiteral("/b.txt"), "beta\n");
        const QString ext = format;
        const QString listed = folder + QStringLiteral("/out.") + ext;
        for (const bool hard : {false, true}) {
            for (const bool contents : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                                 .arg(format, hard ? "hard link" : "link", contents ? "contents" : "names")
                                 .toStdString());
                make(listed, "OLD");
                const QString output = path(QStringLiteral("alias.") + ext);
                QFile::remove(output);
                const QByteArray from = QFile::encodeName(path(listed));
                const QByteArray to = QFile::encodeName(output);
                ASSERT_EQ(hard ? ::link(from.constData(), to.constData()) : ::symlink(from.constData(), to.constData()),
                          0);
                QStringList args{"--export", format, "--output", output, "--overwrite", "--names", "name"};
                if (!contents)
                    args << QStringLiteral("--no-contents");
                const bool tree = FormatTakes(format, QStringLiteral("--tree"));
                if (tree)
                    args << QStringLiteral("--tree");
                const ProgramOutcome r = run(args << folder);
                EXPECT_EQ(r.exitCode, 0) << r.err.constData();
                // A link is written through; a hard link's name gets the new file, the listed one keeps the old.
                const QString written = hard ? output : path(listed);
                const QString text = ReadDocumentText(format, written);
                EXPECT_TRUE(text.contains(QStringLiteral("a.txt")) && text.contains(QStringLiteral("b.txt")))
                    << qPrintable(text);
                EXPECT_FALSE(text.contains(QStringLiteral("out."))) << qPrintable(text);
                if (tree) {
                    EXPECT_TRUE(text.contains(QStringLiteral("1 directory, 2 files"))) << qPrintable(text);
                }
                if (format == u"html") {
                    EXPECT_TRUE(
                        text.contains(QStringLiteral("<title>") + path(folder) + QStringLiteral(" (2 files)</title>")))
                        << qPrintable(text);
                    EXPECT_FALSE(text.contains(QStringLiteral("#f3")))
                        << qPrintable(text); // no link to a missing section
                }
            }
        }
    }
    EXPECT_EQ(leftBehind(), "");
}

// A device that takes no byte, and a path under /proc that cannot be made: one failure, one line,
// however many pieces the format writes.
TEST_F(BatchTargetSafety, ATargetThatFailsIsReportedOnce) {
    for (int i = 0; i < 200; ++i)
        make(QStringLiteral("d/f%1.txt").arg(i, 3, 10, QLatin1Char('0')), QByteArray(3000, 'x'));
    for (const QString& format : ExportFormats()) {
        SCOPED_TRACE(format.toStdString());
        const QString proc = QStringLiteral("/proc/x.") + format;
        const std::pair<QString, QByteArray> cases[] = {
            {QStringLiteral("/dev/full"), "quillory: /dev/full: Disk full\n"},
            {proc, "quillory: " + proc.toUtf8() + ": Path not found\n"},
        };
        for (const auto& [output, line] : cases) {
            const ProgramOutcome r = run({"--export", format, "--output", output, "--overwrite", "d"});
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err, line);
        }
    }
    EXPECT_EQ(leftBehind(), "");
}

// A disk that fills up: the one line says the previous file is kept only where there was one,
// and nothing of the new file stays. Needs a small file system of its own (root only).
TEST_F(BatchTargetSafety, AFullDiskIsOneLineThatSaysWhatBecameOfTheOldFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    makeTree(QStringLiteral("tree"), 150, 30000); // 4.5 MB of text for a 2 MB disk
    const QString disk = path(QStringLiteral("disk"));
    QDir().mkpath(disk);
    for (const QString& format : ExportFormats()) {
        SCOPED_TRACE(format.toStdString());
        const QString output = disk + QStringLiteral("/out.") + format;
        // Without an old file, then with one; each run's standard error in a file of its own.
        const QString script =
            QStringLiteral("mount -t tmpfs -o size=2m tmpfs \"$1\" || exit 99\n"
                           "\"$3\" --export \"$4\" --output \"$2\" tree 2> err-new\n"
                           "echo \"new rc=$? files=$(ls -A \"$1\" | tr '\\n' ' ')\"\n"
                           "printf OLD > \"$2\"\n"
                           "\"$3\" --export \"$4\" --output \"$2\" --overwrite tree 2> err-old\n"
                           "echo \"old rc=$? old=$(cat \"$2\") files=$(ls -A \"$1\" | tr '\\n' ' ')\"\n");
        const ProgramOutcome r = runProgram(
            QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                                        QStringLiteral("sh"), disk, output, QStringLiteral(QUILLORY_BINARY), format});
        if (r.exitCode == 99)
            GTEST_SKIP() << "no tmpfs could be mounted here: " << r.err.constData();
        const QByteArray name = QFileInfo(output).fileName().toUtf8();
        EXPECT_EQ(r.out, "new rc=1 files=\nold rc=1 old=OLD files=" + name + " \n") << r.err.constData();
        EXPECT_EQ(ReadTestFile(path(QStringLiteral("err-new"))), "quillory: " + output.toUtf8() + ": Disk full\n");
        EXPECT_EQ(ReadTestFile(path(QStringLiteral("err-old"))),
                  "quillory: Disk full; " + output.toUtf8() + " was not replaced, the previous file is kept\n");
    }
}

// The size a summary names is the size given, not a figure rounded past it.
TEST_F(BatchTargetSafety, TheSizeLeftOutIsNamedTruly) {
    make(QStringLiteral("d/big.txt"), QByteArray(1536, 'b'));
    make(QStringLiteral("d/small.txt"), "small\n");
    struct Case {
        const char* given;
        QByteArray line;
    };
    const Case cases[] = {
        {"1535", "quillory: Left out: 1 file over 1535 bytes\n"},
        {"1K", "quillory: Left out: 1 file over 1 KB\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const ProgramOutcome r = run({"--export", "text", "--output", "out.txt", "--overwrite", "--max-size",
                                      QString::fromLatin1(c.given), "d"});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, c.line);
    }
}

} // namespace
