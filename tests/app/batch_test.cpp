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
        make(QStringLiteral("tree/a.txt"), "abc");
        make(QStringLiteral("tree/c.TXT"), "");
        make(QStringLiteral("tree/sub/b.md"), "x\r\n");
        make(QStringLiteral("one.txt"), "lone");
    }
    QByteArray abs(const char* name) const { return path(QString::fromUtf8(name)).toUtf8(); }
    static QByteArray entry(const QByteArray& name, const QByteArray& contents) {
        return name + "\r\n" + QByteArray(name.size(), '-') + "\r\n" + contents + "\r\n\r\n";
    }
    static QByteArray bare(const QByteArray& name) { return name + "\r\n" + QByteArray(name.size(), '-') + "\r\n\r\n"; }
};

TEST_F(Batch, ExportsFilesAndFoldersWithTheChosenOptions) {
    struct Case {
        const char* what;
        QStringList args;
        QByteArray expected;
    };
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
        const ProgramOutcome r = run(QStringList{"--export", "text", "--overwrite", "--output", "out.txt"} << c.args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, QByteArray());
        EXPECT_EQ(r.err, QByteArray());
        EXPECT_EQ(bytes(QStringLiteral("out.txt")), c.expected);
    }
    EXPECT_FALSE(QDir(home.path()).exists(QStringLiteral(".config/Halvorn"))); // no settings read or written
}

TEST_F(Batch, ExistingOutputIsLeftAloneWithoutOverwrite) {
    make(QStringLiteral("out.txt"), "keep me");
    const ProgramOutcome refused = run({"--export", "text", "--output", "out.txt", "one.txt"});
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
    const ProgramOutcome fresh =
        run({"--export", "text", "--output", "new.txt", "--remove-containing", "t", "one.txt"});
    EXPECT_EQ(fresh.exitCode, 1);
    EXPECT_EQ(fresh.err, QByteArray("quillory: No files added.\n"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("new.txt"))));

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ProgramOutcome r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.left(r.err.indexOf('\n')), c.firstLine);
        EXPECT_TRUE(r.err.contains("usage: quillory --export text|rtf|word|excel|pdf|markdown|html --output PATH"));
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.txt"))));
    }
}

// The usage and the option list as a person reads them: help in one column, the usage broken into lines.
TEST_F(Batch, UsageAndOptionListAreLaidOutInColumns) {
    const QByteArray usage =
        "usage: quillory --export text|rtf|word|excel|pdf|markdown|html --output PATH [--filter EXT] [--git-ignore]\n"
        "                [--exclude GLOB]... [--skip-binary] [--max-size SIZE] [--tree] [--names path|name]\n"
        "                [--contents | --no-contents] [--remove-containing TEXT]... [--remove-not-containing "
        "TEXT]...\n"
        "                [--page-per-file] [--line-numbers] [--paper a4|letter] [--landscape] [--pages-per-sheet "
        "1|2|4]\n"
        "                [--font-size PT] [--highlight] [--toc] [--overwrite] [--in-place] [--verbose] [--] "
        "ITEM...\n"
        "   or: quillory [QT-OPTION]... [ITEM]... [-- ITEM...]\n";
    const QByteArray options =
        "\n\n"
        "  --export FORMAT            text, rtf, word, excel, pdf, markdown or html\n"
        "  --output PATH              the file to write; - writes to standard output\n"
        "  --filter EXT               extension of the files taken from folders, such as md, .md or *.md;\n"
        "                             several as c,h,cpp or repeated (default *: every file)\n"
        "  --git-ignore               in a Git work tree, take the files Git lists (git ls-files --cached "
        "--others\n"
        "                             --exclude-standard), hidden ones included\n"
        "  --exclude GLOB             leave out the files and folders GLOB matches, as .gitignore matches:\n"
        "                             node_modules, *.log, build/, src/**/gen\n"
        "  --skip-binary              leave out files with a NUL byte in their first 8 KiB\n"
        "  --max-size SIZE            leave out files larger than SIZE, such as 500K or 2M\n"
        "  --tree                     text, pdf, markdown, html only: begin with the tree of the listed files and\n"
        "                             their sizes, as tree -h --du draws it\n"
        "  --names path|name          introduce each file by its full path (default) or its name only\n"
        "  --contents, --no-contents  print each file's contents after its name (default) or not\n"
        "  --remove-containing TEXT   drop the files whose path contains TEXT, ignoring case\n"
        "  --remove-not-containing TEXT  drop the files whose path does not contain TEXT\n"
        "  --page-per-file            pdf, html only: start each file on a new page (ignored with --no-contents)\n"
        "  --line-numbers             pdf, html only: number the lines of each file's contents\n"
        "  --paper a4|letter          pdf only: the paper (default: Letter in the US and Canada, A4 elsewhere)\n"
        "  --landscape                pdf only: turn the sheets sideways\n"
        "  --pages-per-sheet 1|2|4    pdf only: listing pages on each sheet: 2 side by side, 4 two by two "
        "(default 1)\n"
        "  --font-size PT             pdf only: the size of the contents in points, from 4 to 36 (default 9)\n"
        "  --highlight                pdf, html only: colour keywords, strings, comments, numbers and "
        "preprocessor\n"
        "                             lines, by the file's language\n"
        "  --toc                      pdf only: begin with a table of contents: every file and the page it "
        "starts on\n"
        "  --overwrite                replace an existing output file\n"
        "  --in-place                 write an output whose folder takes no new file into the file itself;\n"
        "                             a failure or a stop part-way then leaves it cut short\n"
        "  --verbose                  name where in the program each failure was met, and pass on Qt's notes\n"
        "  -h, --help, --version\n\n";
    const ProgramOutcome help = run({"--help"});
    EXPECT_TRUE(help.out.startsWith(QByteArray(usage + "\n"))) << help.out.constData();
    EXPECT_TRUE(help.out.contains(options)) << help.out.constData();
    EXPECT_EQ(run({"--verbos"}).err, "quillory: unknown option --verbos\n" + usage);
}

TEST_F(Batch, HelpAndVersionPrintOnStandardOutput) {
    const ProgramOutcome help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("usage: quillory --export"));
    EXPECT_TRUE(help.out.contains("--remove-not-containing TEXT"));
    const ProgramOutcome version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QByteArray("quillory 1.0.0\n"));
}

} // namespace
