#include "program_fixture.h"
#include "read_back.h"
#include "test_files.h"

#include <cctype>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

// What every --export format shares, run on the real program once per format its usage line names:
// what it refuses, where it writes, and what a stop, a kill, a full disk or a closed pipe leaves.
namespace {

// The seed of the random moments: QUILLORY_SUITE_SEED replays a run.
quint32 SuiteSeed() {
    static const quint32 Seed = qEnvironmentVariableIsSet("QUILLORY_SUITE_SEED")
                                    ? static_cast<quint32>(qEnvironmentVariableIntValue("QUILLORY_SUITE_SEED"))
                                    : QRandomGenerator::system()->generate() >> 1;
    return Seed;
}

QString SuiteMissingName(int i) {
    return QStringLiteral("missing-%1-a-name-long-enough-to-fill-the-pipe.txt").arg(i, 4, 10, QLatin1Char('0'));
}

struct FormatSuite : ProgramFixture, ::testing::WithParamInterface<std::string> {
    static constexpr int TreeFiles = 16;
    // More than a pipe holds (64 KiB) and more than the full disk has room for, in every format.
    static constexpr int TreeBytesEach = 16000;
    static constexpr int Missing = 4000;

    QString format() const { return QString::fromStdString(GetParam()); }
    // The output file of this format: its name ends in the format's name.
    QString target(const QString& stem = QStringLiteral("out")) const { return path(stem + u'.' + format()); }

    void startExport(QProcess& p, const QStringList& args) const {
        start(p, QStringList{QStringLiteral("--export"), format()} + args);
    }
    ProgramOutcome runExport(const QStringList& args) const {
        return run(QStringList{QStringLiteral("--export"), format()} + args);
    }

    // Files of text no deflate shrinks much, listed by their names.
    QStringList makeTree() const {
        QRandomGenerator random(7);
        QStringList names;
        for (int i = 0; i < TreeFiles; ++i) {
            QByteArray data(TreeBytesEach * 3 / 4, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
            const QByteArray encoded = data.toBase64();
            QByteArray lines;
            for (qsizetype at = 0; at < encoded.size(); at += 76)
                lines += encoded.mid(at, 76) + '\n';
            names << QStringLiteral("tree/f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
            make(names.last(), lines);
        }
        return names;
    }
    // Many missing items, each a line on standard error: with that pipe left unread the program
    // waits on it, mid-way through the export.
    static QStringList missingItems() {
        QStringList items;
        for (int i = 0; i < Missing; ++i)
            items << SuiteMissingName(i);
        return items;
    }

    // The document its reader opens, holding each of `mustHold`; its text.
    QString expectDocument(const QString& file, const QStringList& mustHold = {}) const {
        SCOPED_TRACE(qPrintable(format() + u' ' + file));
        const ReadBackDocument document = ReadDocument(format(), file);
        EXPECT_EQ(document.problem.toStdString(), "") << "the reader refused it";
        for (const QString& text : mustHold)
            EXPECT_TRUE(document.text.contains(text)) << text.toStdString() << " is not in\n"
                                                      << document.text.left(2000).toStdString();
        return document.text;
    }
};

TEST_P(FormatSuite, ATargetThatIsAlsoAnItemIsRefusedBeforeAnythingIsWritten) {
    const QString item = make(QStringLiteral("in.") + format(), "ORIGINAL\n");
    const QString alias = path(QStringLiteral("alias.") + format());
    ASSERT_EQ(
        ::symlink(QFile::encodeName(QFileInfo(item).fileName()).constData(), QFile::encodeName(alias).constData()), 0);
    // The same file by its name, and through a link to it.
    for (const QString& output : {item, alias}) {
        SCOPED_TRACE(qPrintable(output));
        const ProgramOutcome r = runExport({"--output", output, "--overwrite", item});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err,
                  "quillory: the output " + output.toUtf8() + " is also an ITEM to export: choose another --output\n");
        EXPECT_EQ(ReadTestFile(item), QByteArray("ORIGINAL\n"));
        EXPECT_TRUE(QFileInfo(alias).isSymLink());
        EXPECT_EQ(leftBehind(), "");
    }
}

// The link stays a link, the file it names gets the document and keeps its mode; a link to a
// file not there yet makes that file.
TEST_P(FormatSuite, ALinkAsTheTargetIsWrittenThrough) {
    make(QStringLiteral("a.txt"), "alpha\n");
    const QString real = make(QStringLiteral("real.") + format(), "OLD");
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    const QString link = path(QStringLiteral("link.") + format());
    const QString dangling = path(QStringLiteral("dangling.") + format());
    const QString made = path(QStringLiteral("made.") + format());
    ASSERT_EQ(::symlink(QFile::encodeName(QFileInfo(real).fileName()).constData(), QFile::encodeName(link).constData()),
              0);
    ASSERT_EQ(
        ::symlink(QFile::encodeName(QFileInfo(made).fileName()).constData(), QFile::encodeName(dangling).constData()),
        0);
    for (const QString& output : {link, dangling}) {
        SCOPED_TRACE(qPrintable(output));
        const ProgramOutcome r = runExport({"--output", output, "--overwrite", "--names", "name", "a.txt"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(QFileInfo(output).isSymLink());
    }
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    EXPECT_EQ(QFileInfo(dangling).symLinkTarget(), made);
    expectDocument(real, {QStringLiteral("a.txt"), QStringLiteral("alpha")});
    expectDocument(made, {QStringLiteral("a.txt"), QStringLiteral("alpha")});
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(leftBehind(), "");
}

TEST_P(FormatSuite, StandardOutputGetsAWholeDocument) {
    make(QStringLiteral("a.txt"), "alpha\n");
    make(QStringLiteral("b.txt"), "beta\n");
    const ProgramOutcome r = runExport({"--output", "-", "--names", "name", "a.txt", "b.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.err, QByteArray());
    expectDocument(WriteTestFile(path(QStringLiteral("copy/out.") + format()), r.out),
                   {QStringLiteral("a.txt"), QStringLiteral("alpha"), QStringLiteral("b.txt"), QStringLiteral("beta")});
    EXPECT_EQ(leftBehind(), "");
}

// A reader that stops early (head) closes the pipe: the program ends without a file of its own
// left in its temporary folder or its working folder.
TEST_P(FormatSuite, AStandardOutputClosedEarlyLeavesNoFileBehind) {
    makeTree();
    // The reader's count, then the program's end: 141 is 128 + SIGPIPE.
    const ProgramOutcome r = runProgram(
        QStringLiteral("bash"),
        {QStringLiteral("-c"),
         QStringLiteral("\"$0\" --export \"$1\" --output - tree | head -c 100 | wc -c; echo ${PIPESTATUS[0]}"),
         QStringLiteral(QUILLORY_BINARY), format()});
    EXPECT_EQ(r.out, QByteArray("100\n141\n")) << r.err.constData();
    EXPECT_EQ(leftBehind(), "");
}

// A disk with too little room for the document: one line for the failure, saying that the old
// file is kept, which it is; nothing else is left on the disk. Needs a small file
// system of its own, mounted in a namespace (root only).
TEST_P(FormatSuite, AFullDiskKeepsTheOldFileAndIsOneLine) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    makeTree();
    const QString disk = path(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    const QString output = disk + QStringLiteral("/out.") + format();
    // The filler leaves about 70 KiB free: the tree's document does not fit.
    const QString script = QStringLiteral("mount -t tmpfs -o size=2m tmpfs \"$1\" || exit 99\n"
                                          "printf OLD > \"$2\"\n"
                                          "head -c 1976k /dev/zero > \"$1/filler\"\n"
                                          "\"$3\" --export \"$4\" --output \"$2\" --overwrite tree\n"
                                          "echo \"rc=$? old=$(cat \"$2\") files=$(ls -A \"$1\" | tr '\\n' ' ')\"\n");
    const ProgramOutcome r = runProgram(
        QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                                    QStringLiteral("sh"), disk, output, QStringLiteral(QUILLORY_BINARY), format()});
    const QByteArray& out = r.out;
    const QByteArray& err = r.err;
    if (r.exitCode == 99)
        GTEST_SKIP() << "no tmpfs could be mounted here: " << err.constData();
    EXPECT_EQ(out, "rc=1 old=OLD files=filler out." + format().toUtf8() + " \n") << err.constData();
    // One line, which says the old file is kept: it is.
    EXPECT_EQ(err, "quillory: Disk full; " + output.toUtf8() + " was not replaced, the previous file is kept\n");
}

// A kill is the one end the program cannot clean up after: the old file stays whole. The kill
// comes while the program waits on its unread standard error, past the tree's files.
TEST_P(FormatSuite, AKillDuringTheExportKeepsTheOldFile) {
    const QStringList tree = makeTree();
    const QString output = WriteTestFile(target(), "OLD");
    QProcess p;
    startExport(p, QStringList{"--output", output, "--overwrite", "--names", "name"} + tree + missingItems());
    ASSERT_TRUE(WaitUntilBlockedOnAPipe(p)) << "the export ended before it could be killed";
    signal(p, SIGKILL);
    p.waitForFinished(-1);
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(ReadTestFile(output), QByteArray("OLD"));
}

// Ctrl+C at a random moment (the new file beside the target at a random size, or the export
// done): the target holds a document its reader opens, or the old file whole.
TEST_P(FormatSuite, AnInterruptAtARandomMomentLeavesADocumentOrTheOldFile) {
    const quint32 seed = SuiteSeed() ^ static_cast<quint32>(std::hash<std::string>{}(GetParam()));
    std::cout << "random moments of " << GetParam() << ": QUILLORY_SUITE_SEED=" << SuiteSeed() << '\n';
    SCOPED_TRACE(QStringLiteral("QUILLORY_SUITE_SEED=%1").arg(SuiteSeed()).toStdString());
    const QStringList tree = makeTree();
    const QString whole = target(QStringLiteral("whole"));
    const ProgramOutcome full = runExport(QStringList{"--output", whole} + tree);
    ASSERT_EQ(full.exitCode, 0) << full.err.constData();
    expectDocument(whole, {QStringLiteral("f00.txt")});

    QRandomGenerator random(seed);
    const QString output = target();
    for (int moment = 0; moment < 3; ++moment) {
        const qint64 size = random.bounded(QFileInfo(whole).size() + 1);
        SCOPED_TRACE(QStringLiteral("interrupted once the new file held %1 bytes").arg(size).toStdString());
        WriteTestFile(output, "OLD");
        QProcess p;
        startExport(p, QStringList{"--output", output, "--overwrite"} + tree);
        if (WaitForNewFile(p, output, size))
            signal(p, SIGINT);
        p.waitForFinished(-1);
        const QByteArray err = p.readAllStandardError();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err.constData();
        EXPECT_TRUE(p.exitCode() == 0 || p.exitCode() == 130) << p.exitCode() << ' ' << err.constData();
        if (ReadTestFile(output) != "OLD")
            expectDocument(output);
        EXPECT_EQ(leftBehind(), "");
    }
}

// Ctrl+C mid-way: the program stops after the entry it is writing and saves a whole document of
// the entries written, and none after them.
TEST_P(FormatSuite, AStopKeepsAWholeDocumentOfTheEntriesWritten) {
    make(QStringLiteral("first.txt"), "first\n");
    make(QStringLiteral("last.txt"), "last\n");
    const QString output = target();
    QProcess p;
    p.setReadChannel(QProcess::StandardError);
    startExport(p, QStringList{"--output", output, "--names", "name", "first.txt"} + missingItems() +
                       QStringList{"last.txt"});
    p.waitForReadyRead(-1); // the export is under way
    signal(p, SIGINT);
    p.waitForFinished(-1);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 130);
    const QList<QByteArray> lines = p.readAllStandardError().trimmed().split('\n');
    static const QRegularExpression Summary(QStringLiteral("^quillory: interrupted after (\\d+) of (\\d+) entries$"));
    const QRegularExpressionMatch summary = Summary.match(QString::fromUtf8(lines.last()));
    ASSERT_TRUE(summary.hasMatch()) << lines.last().constData();
    EXPECT_EQ(summary.captured(2).toInt(), Missing + 2);
    const int written = summary.captured(1).toInt();
    ASSERT_GE(written, 2);
    ASSERT_LT(written, Missing + 2);

    const QString text = expectDocument(output, {QStringLiteral("first.txt"), SuiteMissingName(written - 2)});
    EXPECT_FALSE(text.contains(SuiteMissingName(written - 1))) << "an entry never written is in the document";
    EXPECT_FALSE(text.contains(QStringLiteral("last.txt"))) << "an entry never written is in the document";
    EXPECT_EQ(leftBehind(), "");
}

// A name holding an escape sequence and a right-to-left override. Documents made to be read show
// those characters as visible marks, never as themselves; the plain text listing and the
// spreadsheet's cells hold the name exactly, as data the name can be taken from again.
TEST_P(FormatSuite, ControlAndBidiCharactersInANameAreShownVisibly) {
    const QString name = QStringLiteral("esc\u001b[1mbold\u202Eevil.txt");
    make(name, "inside\n");
    const ProgramOutcome r = runExport({"--output", target(), "--names", "name", "--", name});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    if (format() == u"text" || format() == u"excel") {
        expectDocument(target(), {name, QStringLiteral("inside")});
        return;
    }
    // Pages name a control by its code: no font at hand draws the control pictures.
    const QString escape = format() == u"pdf" ? QStringLiteral("<U+001B>") : QStringLiteral("\u241B");
    const QString text = expectDocument(
        target(), {QStringLiteral("esc") + escape + QStringLiteral("[1mbold"), QStringLiteral("inside")});
    EXPECT_FALSE(text.contains(QChar(0x1B))) << "the escape character is in the document as itself";
    EXPECT_FALSE(text.contains(QChar(0x202E))) << "the override is in the document as itself";
    EXPECT_TRUE(text.contains(QStringLiteral("bold<U+202E>evil.txt"))) << text.left(2000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, FormatSuite, ::testing::ValuesIn(ExportFormatsFromUsage()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
