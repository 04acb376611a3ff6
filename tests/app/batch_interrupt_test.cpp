#include "program_fixture.h"
#include "test_files.h"

#include <csignal>
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Ctrl+C in the middle of a batch export. The export's first file is followed by many missing ones,
// each reported on standard error; the test reads that pipe once and then leaves it, so the export
// waits on the full pipe, mid-way, until the interrupt has been sent and the pipe is drained.
struct BatchInterrupt : ProgramFixture {
    static constexpr int Missing = 4000;
    static QString missingName(int i) {
        return QStringLiteral("missing-%1-a-name-long-enough-to-fill-the-pipe.txt").arg(i, 4, 10, QLatin1Char('0'));
    }
    static QByteArray missingEntry(int i) {
        const QByteArray name = missingName(i).toUtf8();
        return name + "\r\n" + QByteArray(name.size(), '-') + "\r\n\r\n\r\n";
    }

    struct Outcome {
        int exitCode = -1;
        QList<QByteArray> errorLines;
    };
    Outcome interrupt(const QString& format, const QString& output) {
        WriteTestFile(path(QStringLiteral("first.txt")), "first");
        WriteTestFile(path(QStringLiteral("last.txt")), "last");
        QStringList args{"--export", format, "--output", output, "--names", "name", "first.txt"};
        for (int i = 0; i < Missing; ++i)
            args << missingName(i);
        args << QStringLiteral("last.txt");

        QProcess p;
        p.setReadChannel(QProcess::StandardError);
        start(p, args);
        EXPECT_TRUE(p.waitForReadyRead(-1)); // the export is under way
        signal(p, SIGINT);
        EXPECT_TRUE(p.waitForFinished(-1));
        Outcome outcome;
        outcome.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        outcome.errorLines = p.readAllStandardError().split('\n');
        if (!outcome.errorLines.isEmpty() && outcome.errorLines.last().isEmpty())
            outcome.errorLines.removeLast();
        return outcome;
    }

    // The entries written, from the last line "interrupted after K of N entries".
    static int entriesWritten(const Outcome& outcome) {
        static const QRegularExpression Summary(
            QStringLiteral("^quillory: interrupted after (\\d+) of (\\d+) entries$"));
        const QRegularExpressionMatch m =
            Summary.match(QString::fromUtf8(outcome.errorLines.value(outcome.errorLines.size() - 1)));
        if (!m.hasMatch() || m.captured(2).toInt() != Missing + 2)
            return -1;
        return m.captured(1).toInt();
    }
};

TEST_F(BatchInterrupt, TextExportKeepsTheEntriesWrittenAndStops) {
    const Outcome r = interrupt(QStringLiteral("text"), QStringLiteral("out.txt"));
    EXPECT_EQ(r.exitCode, 130);
    const int written = entriesWritten(r);
    ASSERT_GE(written, 2) << r.errorLines.value(r.errorLines.size() - 1).constData();
    ASSERT_LT(written, Missing + 2);

    // Whole entries, the first ones only: the first file, then a missing one per line reported.
    QByteArray expected = "first.txt\r\n---------\r\nfirst\r\n\r\n";
    for (int i = 0; i < written - 1; ++i)
        expected += missingEntry(i);
    EXPECT_EQ(ReadTestFile(path(QStringLiteral("out.txt"))), expected);
    EXPECT_EQ(r.errorLines.size(), written); // one line per missing entry written, then the summary
    EXPECT_EQ(r.errorLines.value(written - 2),
              "quillory: " + path(missingName(written - 2)).toUtf8() + ": File not found");
}

TEST_F(BatchInterrupt, MarkdownExportKeepsWholeEntries) {
    const Outcome r = interrupt(QStringLiteral("markdown"), QStringLiteral("out.md"));
    EXPECT_EQ(r.exitCode, 130);
    const int written = entriesWritten(r);
    ASSERT_GE(written, 2);
    ASSERT_LT(written, Missing + 2);

    const QByteArray markdown = ReadTestFile(path(QStringLiteral("out.md")));
    EXPECT_TRUE(markdown.startsWith("## first.txt\n\n```text\nfirst\n```\n\n")) << markdown.left(200).constData();
    EXPECT_EQ(markdown.count("\n## "), written - 1);
    EXPECT_TRUE(markdown.endsWith("\n```\n\n")); // the last entry's code block is closed
    EXPECT_FALSE(markdown.contains("last.txt"));
}

} // namespace
