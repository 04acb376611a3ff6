/*
 * Runs the real program in batch mode against a small tree and checks the text export byte for
 * byte, along with the usage errors, help and version. SetUp builds the tree before each test.
 * Each test then passes an argument list to ProgramFixture's run and compares the exit code,
 * standard output, standard error and the written file against text built by entry and bare. The
 * exit codes checked are 0 for success, 1 when an entry failed or nothing was exported, and 2 for
 * a usage error.
 */
#include "app/batch_options.h"
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The real program in batch mode, in a small tree.
struct Batch : ProgramFixture {
    void SetUp() override {
        // A platform that would fail if a window were opened.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The files cover contents, an empty file with an upper-case extension, a file in a
        // subfolder whose CRLF must come out unchanged, and a lone file outside the tree.
        make(QStringLiteral("tree/a.txt"), "abc");
        make(QStringLiteral("tree/c.TXT"), "");
        make(QStringLiteral("tree/sub/b.md"), "x\r\n");
        make(QStringLiteral("one.txt"), "lone");
    }
    // Gives the UTF-8 absolute path inside the fixture's folder, which is the form the program
    // prints for full paths and in its messages.
    QByteArray abs(const char* name) const { return path(QString::fromUtf8(name)).toUtf8(); }
    // Builds one text-export entry: the name, CRLF, one dash per byte of the name, CRLF, the
    // contents, then two CRLFs, so entry("a.txt", "abc") is "a.txt\r\n-----\r\nabc\r\n\r\n".
    static QByteArray entry(const QByteArray& name, const QByteArray& contents) {
        return name + "\r\n" + QByteArray(name.size(), '-') + "\r\n" + contents + "\r\n\r\n";
    }
    // The same header with no contents, followed by one blank line; it is expected for
    // --no-contents.
    static QByteArray bare(const QByteArray& name) { return name + "\r\n" + QByteArray(name.size(), '-') + "\r\n\r\n"; }
};

TEST_F(Batch, ExportsFilesAndFoldersWithTheChosenOptions) {
    struct Case {
        const char* what;
        QStringList args;
        QByteArray expected;
    };
    // Second case: "--" ends the options and "./tree/../one.txt" comes out as the absolute
    // one.txt, while --filter md drops only the folder's .txt files. Third case: "TXT" matches
    // every .txt path ignoring case, so b.md goes, then "/ONE" removes one.txt.
    const std::vector<Case> cases = {
        {"files then folder, names only, contents",
         {"--names", "name", "one.txt", "tree"},
         entry("one.txt", "lone") + entry("a.txt", "abc") + entry("c.TXT", "") + entry("b.md", "x\r\n")},
        {"full paths without contents, filter on the folder only",
         {"--no-contents", "--filter", "md", "--", "./tree/../one.txt", "tree/"},
         bare(abs("one.txt")) + bare(abs("tree/sub/b.md"))},
        {"removals in the order given, ignoring case",
         {"--names=name", "--contents", "--remove-not-containing", "TXT", "--remove-containing", "/ONE", "tree",
          "one.txt"},
         entry("a.txt", "abc") + entry("c.TXT", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixed options come first and each case's options and items follow them.
        const ProgramOutcome r = run(QStringList{"--export", "text", "--overwrite", "--output", "out.txt"} << c.args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, QByteArray());
        EXPECT_EQ(r.err, QByteArray());
        EXPECT_EQ(bytes(QStringLiteral("out.txt")), c.expected);
    }
    // The check runs against the fixture's temporary home.
    EXPECT_FALSE(QDir(home.path()).exists(QStringLiteral(".config/Halvorn"))); // no settings read or written
}

TEST_F(Batch, ExistingOutputIsLeftAloneWithoutOverwrite) {
    make(QStringLiteral("out.txt"), "keep me");
    const ProgramOutcome refused = run({"--export", "text", "--output", "out.txt", "one.txt"});
    // Without --overwrite, an existing output is a usage error named by its absolute path, and the
    // file is left unchanged.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err, "quillory: " + abs("out.txt") + " exists; add --overwrite to replace it\n");
    EXPECT_EQ(bytes(QStringLiteral("out.txt")), QByteArray("keep me"));

    const ProgramOutcome replaced =
        run({"--export", "text", "--output", "out.txt", "--overwrite", "--names", "name", "one.txt"});
    EXPECT_EQ(replaced.exitCode, 0);
    EXPECT_EQ(bytes(QStringLiteral("out.txt")), entry("one.txt", "lone"));
}

TEST_F(Batch, NothingToExportWritesNothingAndFails) {
    make(QStringLiteral("old.txt"), "keep me");
    // Every path of one.txt contains "t", so nothing is left to export: the exit code is 1 and no
    // file is created.
    const ProgramOutcome fresh =
        run({"--export", "text", "--output", "new.txt", "--remove-containing", "t", "one.txt"});
    EXPECT_EQ(fresh.exitCode, 1);
    EXPECT_EQ(fresh.err, QByteArray("quillory: No files added.\n"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("new.txt"))));

    // The "pdf" filter matches nothing in the tree, and even with --overwrite the old file keeps
    // its bytes.
    const ProgramOutcome kept =
        run({"--export", "text", "--output", "old.txt", "--overwrite", "--filter", "pdf", "tree"});
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_EQ(bytes(QStringLiteral("old.txt")), QByteArray("keep me"));
}

TEST_F(Batch, AFailingEntryIsOneLineAndTheExportGoesOn) {
    const ProgramOutcome r =
        run({"--export", "text", "--output", "out.txt", "--names", "name", "missing.txt", "one.txt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quillory: " + abs("missing.txt") + ": File not found\n");
    EXPECT_EQ(r.out, QByteArray());
    // The missing file still gets a bare header plus one extra CRLF, and the export goes on to
    // one.txt; the failure shows only in the exit code and in one line on standard error.
    EXPECT_EQ(bytes(QStringLiteral("out.txt")), bare("missing.txt") + "\r\n" + entry("one.txt", "lone"));
}

TEST_F(Batch, BadOptionsShowTheUsage) {
    struct Case {
        QStringList args;
        QByteArray firstLine;
    };
    const std::vector<Case> cases = {
        {{"--export", "text", "one.txt"}, "quillory: --output is missing"},
        {{"--output", "x.txt", "one.txt"}, "quillory: --export is missing"},
        {{"--export", "odt", "--output", "x.txt", "one.txt"}, "quillory: unknown format odt"},
        {{"--export", "text", "--output", "x.txt", "--names", "full", "one.txt"},
         "quillory: --names takes path or name, not full"},
        {{"--export", "text", "--output", "x.txt", "--bogus", "one.txt"}, "quillory: unknown option --bogus"},
        {{"--export", "text", "--output", "x.txt"}, "quillory: no ITEM to export"},
        {{"--export", "text", "--output", "x.txt", "--filter"}, "quillory: --filter needs a value"},
        {{"--export", "html", "--output", "x.txt", "--toc", "one.txt"}, "quillory: --toc is for --export pdf only"},
        {{"--export", "pdf", "--output", "x.txt", "--font-size", "99", "one.txt"},
         "quillory: --font-size takes a size in points from 4 to 36, not 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ProgramOutcome r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        // Only the first line of standard error is compared; the usage text after it is checked on
        // the next line.
        EXPECT_EQ(r.err.left(r.err.indexOf('\n')), c.firstLine);
        EXPECT_TRUE(r.err.contains("usage: quillory --export text|rtf|word|excel|pdf|markdown|html --output PATH"));
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.txt"))));
    }
}

// The help on standard output and the usage after a bad option on standard error are the text the
// option declarations make (their layout and contents are checked in batch_options_test.cpp).
TEST_F(Batch, HelpAndUsageAreTheDeclaredOnes) {
    const ProgramOutcome help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Help must equal BatchHelp exactly, and after a bad option standard error must be the message
    // followed by BatchSynopsis.
    EXPECT_EQ(help.out, quillory::BatchHelp().toUtf8());
    EXPECT_EQ(help.err, QByteArray());
    const ProgramOutcome bad = run({"--verbos"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.err, "quillory: unknown option --verbos\n" + quillory::BatchSynopsis().toUtf8());
    EXPECT_EQ(bad.out, QByteArray());
}

TEST_F(Batch, HelpAndVersionPrintOnStandardOutput) {
    const ProgramOutcome help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("usage: quillory --export"));
    EXPECT_TRUE(help.out.contains("--remove-not-containing TEXT"));
    const ProgramOutcome version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The version line goes to standard output with exit code 0.
    EXPECT_EQ(version.out, QByteArray("quillory 1.0.0\n"));
}

} // namespace
