/*
 * Runs the built program in batch mode on a small temporary tree and checks what it writes to
 * standard output and standard error, and which exit code it returns. Each test goes through the
 * fixture's run, which starts the process and collects its outcome; if asked, it first points
 * standard output at a file opened for appending. Output is compared byte for byte, by zip part
 * checksums, or by extracted PDF text, depending on the format. SetUp creates the three files that
 * every expected name list and count below depends on.
 */
#include "program_fixture.h"
#include "read_back.h"
#include "test_files.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

// What the batch mode says on standard error and where it writes, as a person at a terminal or a
// script in a pipe sees it.
namespace {

// The parts of a zip package with the checksums of their contents: two packages made at different
// times hold the same document when these agree.
QString ZipParts(const QString& path) {
    // testzip returns None only when every member's CRC checks out, so a damaged archive fails the
    // assertion. Printing only names and CRCs ignores the header metadata, which may differ
    // between two runs.
    return RunTool(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import sys, zipfile\n"
                                   "z = zipfile.ZipFile(sys.argv[1])\n"
                                   "assert z.testzip() is None\n"
                                   "for i in z.infolist(): print(i.filename, i.CRC)\n"),
                    path});
}

// The real program in a small tree.
struct BatchMessages : ProgramFixture {
    void SetUp() override {
        // The three files sit in two folders and use three extensions, so filters meet both md and
        // markdown as well as a nested folder.
        make(QStringLiteral("tree/a.txt"), "alpha\n");
        make(QStringLiteral("tree/sub/b.md"), "# beta\n");
        make(QStringLiteral("tree/c.markdown"), "gamma\n");
    }

    // `appendTo`: a file standard output is added to, as the shell's ">>" opens it.
    ProgramOutcome run(const QStringList& args, const QString& appendTo = {}) const {
        QProcess p;
        // Without appendTo, standard output stays captured and ends up in the outcome's out field.
        if (!appendTo.isEmpty())
            p.setStandardOutputFile(appendTo, QIODevice::Append);
        start(p, args);
        return finish(p);
    }
};

TEST_F(BatchMessages, DashIsStandardOutputInEveryFormat) {
    for (const QString& format : ExportFormats()) {
        SCOPED_TRACE(format.toStdString());
        const QStringList options{"--export", format, "--names", "name", "tree"};
        // "-" selects standard output, and the check below makes sure no file literally named "-"
        // appears.
        const ProgramOutcome piped = run(QStringList{"--output", "-"} + options);
        EXPECT_EQ(piped.exitCode, 0);
        EXPECT_EQ(piped.err, QByteArray());
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("-"))));
        const ProgramOutcome saved = run(QStringList{"--output", "saved", "--overwrite"} + options);
        ASSERT_EQ(saved.exitCode, 0) << saved.err.constData();
        // The piped bytes are written to a file so the zip and PDF comparers, which take paths,
        // can use them.
        const QString fromPipe = WriteTestFile(path(QStringLiteral("piped")), piped.out);
        const QString fromFile = path(QStringLiteral("saved"));
        // Packages made by two separate runs need not match byte for byte, so only their parts and
        // checksums are compared.
        if (IsZipPackage(format)) {
            EXPECT_EQ(ZipParts(fromPipe), ZipParts(fromFile));
        } else if (format == u"pdf") {
            // This check keeps two empty PDFs from passing the equality test that follows.
            EXPECT_TRUE(PdfText(fromPipe).contains(QStringLiteral("alpha")));
            EXPECT_EQ(PdfText(fromPipe), PdfText(fromFile));
        } else {
            EXPECT_TRUE(piped.out.contains("alpha"));
            QByteArray expected = ReadTestFile(fromFile);
            // A page's title counts its files only where the page can be gone back over: not on a pipe.
            if (format == u"html")
                expected.replace(" (3 files)</title>", "</title>");
            EXPECT_EQ(piped.out, expected);
        }
    }
}

TEST_F(BatchMessages, StandardOutputAddedToAFileKeepsWhatWasThere) {
    for (const char* format : {"text", "word"}) {
        SCOPED_TRACE(format);
        const QStringList args{"--export", QString::fromLatin1(format), "--output", "-", "tree"};
        // The log is made again on each pass, so each format starts from the same 8 bytes,
        // "earlier\n", which mid(8) later strips.
        const QString log = make(QStringLiteral("log"), "earlier\n");
        const ProgramOutcome r = run(args, log);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        const QByteArray bytes = ReadTestFile(log);
        // On failure, the first 20 bytes are shown in hex, so binary package output stays
        // readable.
        ASSERT_TRUE(bytes.startsWith("earlier\n")) << bytes.left(20).toHex().constData();
        // A second run without appendTo gives the reference output to compare against.
        const QByteArray alone = run(args).out;
        if (QByteArray(format) == "word")
            EXPECT_EQ(ZipParts(make(QStringLiteral("added.docx"), bytes.mid(8))),
                      ZipParts(make(QStringLiteral("alone.docx"), alone)));
        else
            EXPECT_EQ(bytes.mid(8), alone);
    }
}

// As a service manager or ssh may hand it over: a socket, or no standard output at all.
TEST_F(BatchMessages, StandardOutputThatIsASocketOrClosed) {
    int sockets[2];
    // SOCK_CLOEXEC keeps both ends out of the exec'd child. The dup2 copy on descriptor 1 does not
    // carry that flag, so it survives the exec.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    QProcess p;
    // The modifier runs in the child after fork and before exec.
    p.setChildProcessModifier([&sockets] { ::dup2(sockets[1], STDOUT_FILENO); });
    const QStringList args{"--export", "text", "--output", "-", "tree"};
    start(p, args);
    ::close(sockets[1]);
    QByteArray received;
    char buffer[4096];
    // The loop stops at end of file (0) or at an error (-1).
    for (ssize_t n; (n = ::read(sockets[0], buffer, sizeof buffer)) > 0;)
        received.append(buffer, n);
    ::close(sockets[0]);
    // The test waits only after draining the socket. Waiting first could stall the child once the
    // socket buffer fills.
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    EXPECT_EQ(received, run(args).out);

    QProcess closed;
    // With descriptor 1 closed, every write to standard output fails with EBADF.
    closed.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    start(closed, args);
    ASSERT_TRUE(closed.waitForFinished(-1));
    EXPECT_EQ(closed.exitCode(), 1);
    EXPECT_EQ(closed.readAllStandardError(),
              QByteArray("quillory: cannot write standard output: Bad file descriptor\n"));
}

TEST_F(BatchMessages, TheFilterIsTheExtensionHoweverItIsWritten) {
    // Every spelling, including upper case, must select only b.md. c.markdown stays out because
    // the filter is a whole extension, not a prefix.
    for (const char* filter : {"md", ".md", "*.md", "MD"}) {
        SCOPED_TRACE(filter);
        const ProgramOutcome r =
            run({"--export", "text", "--output", "-", "--no-contents", "--names", "name", "--filter", filter, "tree"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        // With --no-contents, each file gives its name, a dashed rule and a blank line, each
        // ending in CRLF.
        EXPECT_EQ(r.out, QByteArray("b.md\r\n----\r\n\r\n"));
    }
}

TEST_F(BatchMessages, SeveralExtensionsBinaryAndLargeFilesAndWhatWasLeftOut) {
    // The explicit length of 7 keeps the embedded zero bytes that a C string constructor would
    // stop at.
    make(QStringLiteral("tree/d.bin"), QByteArray("\x7f"
                                                  "ELF\0\0\0",
                                                  7));
    // This file is 3001 bytes, more than the 2048 bytes of 2K, so only the --max-size 2K case
    // drops it.
    make(QStringLiteral("tree/sub/big.txt"), QByteArray(3000, 'x') + '\n');
    struct Case {
        QStringList options;
        QByteArray names;
        QByteArray err;
    };
    // Repeated --filter options add up, and "*" lets every file through. Everything left out is
    // summed up on one stderr line, and the 1G case still reports zero.
    const std::vector<Case> cases = {
        {{"--filter", "md,markdown"}, "b.md c.markdown", ""},
        {{"--filter", "md", "--filter", ".txt"}, "a.txt b.md big.txt", ""},
        {{"--filter", "md", "--filter", "*"}, "a.txt b.md big.txt c.markdown d.bin", ""},
        {{"--exclude", "sub", "--exclude", "*.bin"},
         "a.txt c.markdown",
         "quillory: Left out: 1 excluded file, 1 excluded folder\n"},
        {{"--skip-binary"}, "a.txt b.md big.txt c.markdown", "quillory: Left out: 1 binary file\n"},
        {{"--max-size", "2K", "--skip-binary"},
         "a.txt b.md c.markdown",
         "quillory: Left out: 1 binary file, 1 file over 2 KB\n"},
        {{"--max-size", "1G"}, "a.txt b.md big.txt c.markdown d.bin", "quillory: Left out: 0 files over 1 GB\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const ProgramOutcome r =
            run(QStringList{"--export", "text", "--output", "-", "--no-contents", "--names", "name"} + c.options +
                QStringList{"tree"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        QList<QByteArray> names;
        // Blank lines and dashed rules are dropped. trimmed also removes the '\r' of each CRLF.
        for (const QByteArray& line : r.out.split('\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith('-'))
                names << line.trimmed();
        // Sorting makes the check independent of the order in which files are walked.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names.join(' '), c.names);
        EXPECT_EQ(r.err, c.err);
    }
    const ProgramOutcome bad = run({"--export", "text", "--output", "-", "--max-size", "2 lots", "tree"});
    // A bad argument gives exit code 2, while failures while running give 1.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("--max-size takes a size such as 500K or 2M, not 2 lots")) << bad.err.constData();
    const ProgramOutcome badPattern = run({"--export", "text", "--output", "-", "--exclude", "src/[ab", "tree"});
    EXPECT_EQ(badPattern.exitCode, 2);
    // Only the prefix is fixed; the rest is the pattern parser's own message.
    EXPECT_TRUE(badPattern.err.startsWith("quillory: --exclude src/[ab: ")) << badPattern.err.constData();
}

// Told once, before any folder is walked and before anything is exported: no line per entry.
TEST_F(BatchMessages, AnOutputThatCannotBeWrittenIsOneLine) {
    struct Case {
        const char* output;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"no/such/folder/out.txt", "No such file or directory"},
        {"tree/a.txt/out.txt", "Not a directory"},
        {"tree/sub", "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const QString output = path(QString::fromUtf8(c.output));
        const ProgramOutcome r =
            run({"--export", "text", "--output", output, "--overwrite", "tree", "missing.txt", "--filter", "none"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "quillory: cannot write " + output.toUtf8() + ": " + c.reason + "\n");
        EXPECT_EQ(r.out, QByteArray());
    }
    // A failed output must not create any of the folders in its path.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("no"))));
    // Hidden files are listed too, so a leftover temporary file in the target directory would also
    // fail this check.
    EXPECT_EQ(QDir(path(QStringLiteral("tree/sub"))).entryList(QDir::Files | QDir::Hidden), QStringList{"b.md"});
}

// Qt's notes about fonts (here: no OpenType support for Devanagari) are no failure of the export.
TEST_F(BatchMessages, QtNotesStayOffStandardErrorUnlessVerbose) {
    make(QStringLiteral("scripts/hindi.txt"), "नमस्ते दुनिया\n");
    make(QStringLiteral("scripts/japanese.txt"), "こんにちは世界\n");
    const QStringList args{"--export", "pdf", "--output", "scripts.pdf", "--overwrite", "scripts"};
    const ProgramOutcome quiet = run(args);
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, QByteArray());
    // Japanese text must still reach the PDF even though Qt prints notes about fonts.
    EXPECT_TRUE(PdfText(path(QStringLiteral("scripts.pdf"))).contains(QStringLiteral("こんにちは世界")));

    const ProgramOutcome verbose = run(args + QStringList{"--verbose"});
    EXPECT_EQ(verbose.exitCode, 0);
    EXPECT_TRUE(verbose.err.contains("OpenType support missing")) << "Qt had nothing to say about these fonts, so "
                                                                     "the quiet run above shows nothing: "
                                                                  << verbose.err.constData();
}

TEST_F(BatchMessages, AFailureNamesItsFileAndOnlyVerboseNamesThePlaceInTheProgram) {
    struct Case {
        const char* format;
        const char* procedure;
    };
    // Each format reports a different procedure when verbose.
    const std::vector<Case> cases = {{"text", "PushButton7_Click"}, {"excel", "PushButton1_Click"}};
    const QByteArray missing = path(QStringLiteral("missing.txt")).toUtf8();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const QStringList args{"--export", QString::fromLatin1(c.format), "--output", "-", "tree", "missing.txt"};
        const ProgramOutcome plain = run(args);
        EXPECT_EQ(plain.exitCode, 1);
        // Without --verbose, the message holds only the full path and the reason.
        EXPECT_EQ(plain.err, "quillory: " + missing + ": File not found\n");
        const ProgramOutcome verbose = run(QStringList{"--verbose"} + args);
        EXPECT_EQ(verbose.exitCode, 1);
        // --verbose adds the location inside the program, in parentheses, before the newline.
        EXPECT_EQ(verbose.err, "quillory: " + missing + ": File not found (in Quillory2021/08/31.Form1." + c.procedure +
                                   " at line 140)\n");
    }
}

} // namespace
