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
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

// A PDF listing with its tree, stopped by Ctrl+C: the tree draws only the files whose sections the
// document holds.
namespace {

const QString TreeTitle = QStringLiteral("Tree of the listed files");

struct BatchStoppedPdfTree : ProgramFixture {

    // `count` files in 20 folders, each `lines` lines long.
    QString makeFiles(const QString& name, int count, int lines) const {
        const QString top = dir.filePath(name);
        const QByteArray text = QByteArray("a line of text to list\n").repeated(lines);
        for (int i = 0; i < count; ++i)
            WriteTestFile(QStringLiteral("%1/d%2/f%3.txt").arg(top).arg(i % 20).arg(i, 4, 10, QLatin1Char('0')), text);
        return top;
    }

    void startExport(QProcess& p, const QString& top, const QString& output) const {
        start(p, {"--export", "pdf", "--tree", "--output", output, "--", top});
    }

    // The names of the files whose sections the outline leads to: its items without items below
    // them, after the tree's.
    static QSet<QString> sections(const QString& pdf) {
        const QJsonObject json =
            QJsonDocument::fromJson(RunTool(QStringLiteral("qpdf"), {"--json", "--json-key=outlines", pdf}).toUtf8())
                .object();
        const QJsonArray items = json[QStringLiteral("outlines")].toArray();
        EXPECT_EQ(items.first().toObject()[QStringLiteral("title")].toString(), TreeTitle);
        QSet<QString> names;
        QList<QJsonArray> open{items};
        while (!open.isEmpty())
            for (const QJsonValue& value : open.takeLast()) {
                const QJsonObject item = value.toObject();
                const QJsonArray kids = item[QStringLiteral("kids")].toArray();
                if (!kids.isEmpty())
                    open << kids;
                else if (const QString title = item[QStringLiteral("title")].toString(); title != TreeTitle)
                    names << title;
            }
        return names;
    }

    // What the tree draws: its files' names and its last line.
    struct DrawnTree {
        QStringList files;
        QString count;
    };

    // Read as laid out: in reading order, a page of the tree may be split into columns.
    static DrawnTree drawnTree(const QString& pdf) {
        static const QRegularExpression FileLine(QStringLiteral("──\\s+\\[[^\\]]*\\]\\s+(f\\d{4}\\.txt)$"));
        static const QRegularExpression CountLine(QStringLiteral("^\\d+ director(y|ies), \\d+ files?$"));
        DrawnTree tree;
        for (const QString& row : PdfText(pdf, true).split(u'\n')) {
            const QString line = QString(row).remove(u'\f').trimmed();
            if (const QRegularExpressionMatch file = FileLine.match(line); file.hasMatch())
                tree.files << file.captured(1);
            else if (CountLine.match(line).hasMatch() && tree.count.isEmpty())
                tree.count = line;
        }
        return tree;
    }

    // The files whose headings the listing shows: their paths below `top`, standing alone on a row.
    static QSet<QString> headings(const QString& pdf, const QString& top) {
        const QRegularExpression heading(u'^' + QRegularExpression::escape(top) +
                                         QStringLiteral("/d\\d+/(f\\d{4}\\.txt)$"));
        QSet<QString> names; // a long section's running head names it again on every page
        for (const QString& row : PdfText(pdf).split(u'\n'))
            if (const QRegularExpressionMatch name = heading.match(QString(row).remove(u'\f').trimmed());
                name.hasMatch())
                names << name.captured(1);
        return names;
    }

    static int pageCount(const QString& pdf) {
        static const QRegularExpression Pages(QStringLiteral("^Pages:\\s*(\\d+)$"),
                                              QRegularExpression::MultilineOption);
        return Pages.match(RunTool(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
    }

    static void expectWhole(const QString& pdf) {
        RunTool(QStringLiteral("qpdf"), {"--check", pdf});
        const int pages = pageCount(pdf);
        ASSERT_GT(pages, 0);
        EXPECT_TRUE(PdfText(pdf, false, pages).contains(QStringLiteral("Page %1 of %1").arg(pages)));
    }
};

TEST_F(BatchStoppedPdfTree, AStoppedPdfDrawsOnlyTheFilesItHolds) {
    const QString top = makeFiles(QStringLiteral("tree"), 2000, 200);
    const QString output = dir.filePath(QStringLiteral("out.pdf"));
    QProcess p;
    startExport(p, top, output);
    ASSERT_TRUE(WaitForNewFile(p, output, 300000)) << "the export ended before it could be stopped";
    signal(p, SIGINT);
    ASSERT_TRUE(p.waitForFinished(-1));
    ASSERT_EQ(p.exitCode(), 130) << p.readAllStandardError().constData();

    expectWhole(output);
    const QSet<QString> held = sections(output);
    ASSERT_GT(held.size(), 0);
    EXPECT_LT(held.size(), 2000) << "the stop came too late to show anything";
    EXPECT_EQ(headings(output, top), held);
    const DrawnTree tree = drawnTree(output);
    EXPECT_EQ(QSet<QString>(tree.files.begin(), tree.files.end()), held);
    EXPECT_EQ(tree.files.size(), held.size());
    EXPECT_TRUE(tree.count.endsWith(QStringLiteral(", %1 files").arg(held.size()))) << tree.count.toStdString();
    // Nothing is left beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".out.pdf.quillory-*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(BatchStoppedPdfTree, AFinishedPdfDrawsEveryFile) {
    const QString top = makeFiles(QStringLiteral("small"), 60, 30);
    const QString output = dir.filePath(QStringLiteral("whole.pdf"));
    QProcess p;
    startExport(p, top, output);
    ASSERT_TRUE(p.waitForFinished(-1));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    expectWhole(output);
    const QSet<QString> held = sections(output);
    EXPECT_EQ(held.size(), 60);
    EXPECT_EQ(headings(output, top), held);
    const DrawnTree tree = drawnTree(output);
    EXPECT_EQ(QSet<QString>(tree.files.begin(), tree.files.end()), held);
    EXPECT_EQ(tree.files.size(), 60);
    EXPECT_EQ(tree.count, QStringLiteral("21 directories, 60 files"));
    // The tree comes first, on the first page.
    EXPECT_TRUE(PdfText(output, false, 1).contains(TreeTitle));
}

} // namespace
