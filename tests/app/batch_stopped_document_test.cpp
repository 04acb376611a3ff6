#include "program_fixture.h"
#include "read_back.h"
#include "test_files.h"

#include <csignal>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

// Listings the real program wrote when Ctrl+C stopped it: what they promise is what they hold.
namespace {

struct BatchStoppedDocument : ProgramFixture {
    QString tree;

    void SetUp() override {
        // Enough files that the export is still writing when the stop comes.
        tree = dir.filePath(QStringLiteral("tree"));
        const QByteArray text = QByteArray("a line of text to list\n").repeated(200);
        for (int i = 0; i < 2000; ++i)
            WriteTestFile(QStringLiteral("%1/d%2/f%3.txt").arg(tree).arg(i % 20).arg(i, 4, 10, QLatin1Char('0')), text);
    }

    void startExport(QProcess& p, const QString& format, const QString& output) const {
        start(p, {"--export", format, "--tree", "--output", output, "--", tree});
    }

    static void interrupt(QProcess& p) {
        signal(p, SIGINT);
        ASSERT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitCode(), 130) << p.readAllStandardError().constData();
    }

    static QJsonObject page(const QByteArray& html) { return HtmlPageFacts(html); }

    // Every link lands on a section, and there is one for every section; the heading and, when
    // given, the title count the sections, as the tree's foot does.
    static void expectHonest(const QJsonObject& dom, bool titleCounts) {
        const int sections = dom["sections"].toInt();
        EXPECT_GT(sections, 0);
        EXPECT_LT(sections, 2000) << "the stop came too late to show anything";
        QStringList ids;
        for (const QJsonValue& id : dom["ids"].toArray())
            ids << id.toString();
        const QJsonArray links = dom["links"].toArray();
        EXPECT_EQ(links.size(), sections);
        for (const QJsonValue& link : links)
            EXPECT_TRUE(ids.contains(link.toString().mid(1))) << link.toString().toStdString();
        const QString count = QStringLiteral("(%1 files)").arg(sections);
        EXPECT_TRUE(dom["h1"].toString().endsWith(count)) << dom["h1"].toString().toStdString();
        if (titleCounts)
            EXPECT_TRUE(dom["title"].toString().endsWith(count)) << dom["title"].toString().toStdString();
        else
            EXPECT_FALSE(dom["title"].toString().contains(u'(')) << dom["title"].toString().toStdString();
        EXPECT_TRUE(dom["tree"].toString().trimmed().endsWith(QStringLiteral(", %1 files").arg(sections)))
            << dom["tree"].toString().right(60).toStdString();
    }
};

TEST_F(BatchStoppedDocument, AnHtmlFileStoppedByCtrlCPromisesOnlyTheFilesItHolds) {
    const QString output = dir.filePath(QStringLiteral("out.html"));
    QProcess p;
    startExport(p, QStringLiteral("html"), output);
    ASSERT_TRUE(WaitForNewFile(p, output, 200000)) << "the export ended before it could be stopped";
    interrupt(p);
    expectHonest(page(ReadTestFile(output)), true);
}

// Standard output cannot be written again: its title names no count, and the rest is written
// after the files, so it holds only theirs.
TEST_F(BatchStoppedDocument, AnHtmlPageOnStandardOutputStoppedByCtrlCLinksOnlyItsFiles) {
    QProcess p;
    startExport(p, QStringLiteral("html"), QStringLiteral("-"));
    QByteArray html;
    while (html.size() < 200000 && p.waitForReadyRead(-1))
        html += p.readAllStandardOutput();
    ASSERT_GE(html.size(), 200000) << "the export ended before it could be stopped";
    interrupt(p);
    html += p.readAllStandardOutput();
    expectHonest(page(html), false);
}

TEST_F(BatchStoppedDocument, AStoppedTextOrMarkdownListingBeginsWithTheTreeOfItsFiles) {
    for (const char* format : {"text", "markdown"}) {
        SCOPED_TRACE(format);
        const QString output = dir.filePath(QStringLiteral("out.") + QLatin1String(format));
        QProcess p;
        startExport(p, QString::fromLatin1(format), output);
        ASSERT_TRUE(WaitForNewFile(p, output, 200000)) << "the export ended before it could be stopped";
        interrupt(p);
        const QString text = QString::fromUtf8(ReadTestFile(output));
        // The tree's foot, and the entries: headings that are the files' paths.
        const QRegularExpressionMatch foot =
            QRegularExpression(QStringLiteral("(\\d+) director(?:y|ies), (\\d+) files?")).match(text);
        ASSERT_TRUE(foot.hasMatch()) << text.left(400).toStdString();
        const int drawn = foot.captured(2).toInt();
        const QRegularExpression heading(QStringLiteral("^(## )?") + QRegularExpression::escape(tree + u'/'),
                                         QRegularExpression::MultilineOption);
        int written = 0;
        for (QRegularExpressionMatchIterator it = heading.globalMatch(text); it.hasNext(); it.next())
            ++written;
        EXPECT_GT(drawn, 0);
        EXPECT_LT(drawn, 2000);
        EXPECT_EQ(drawn, written) << text.left(400).toStdString();
    }
}

// A name that could pose as another shows what it holds on standard error too.
TEST_F(BatchStoppedDocument, ANameOnStandardErrorShowsItsBidiControls) {
    const QString gone = dir.filePath(QStringLiteral("invoice\u202Egnp.exe"));
    const QString err = QString::fromUtf8(run({"--export", "text", "--output", "-", "--", gone}).err);
    EXPECT_TRUE(err.contains(dir.filePath(QStringLiteral("invoice<U+202E>gnp.exe")))) << err.toStdString();
    EXPECT_FALSE(err.contains(QChar(0x202E)));
}

} // namespace
