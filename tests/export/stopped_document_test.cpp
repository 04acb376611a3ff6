/*
 * Checks that an export stopped part-way writes a document describing only the entries it holds,
 * in HTML, plain text and Markdown. SetUp lists five files split across a/ and b/ and rebuilds the
 * combined list. run() wraps the format's entry header so that the workspace's export stop is set
 * once a chosen count of entries has begun, as pressing Esc would. Each test reads the written
 * file back and compares its counts, tree and entries with the number held. The entry whose header
 * set the stop is still written; the one after it is not.
 */
#include "export/html_export.h"
#include "export/markdown_export.h"
#include "export/text_export.h"
#include "folders/combined_list.h"
#include "read_back.h"
#include "test_files.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quillory;

namespace {

// Collects each element of a JSON array as a string; a value that is not an array gives an empty
// list, since QJsonValue::toArray returns an empty array then.
QStringList Strings(const QJsonValue& array) {
    QStringList out;
    for (const QJsonValue& v : array.toArray())
        out << v.toString();
    return out;
}

// Listings of five files in two folders, stopped after some of them as Esc stops them: the
// stop is asked for when the chosen entry has begun.
struct StoppedDocument : ::testing::Test {
    WindowFixture fx;
    // Full paths written in SetUp, in listing order; the tests compare headings and entries with
    // its leading part.
    QStringList files;

    void SetUp() override {
        fx.load();
        fx.ui.boxes.clear();
        for (const char* name : {"a/one.txt", "a/two.txt", "b/three.txt", "b/four.txt", "b/five.txt"})
            files << WriteTestFile(fx.dir.filePath(QStringLiteral("tree/") + QLatin1String(name)), "text\n");
        fx.ws().treeSelected = true;
        fx.form->fileEntries.appendMany(files);
        CorrelateListviewsWrapper(fx.ws());
    }

    // Exports to `name` in the fixture's folder, stopped once `stopAfter` entries have begun (0:
    // never); the file's bytes.
    QByteArray run(ExportFormat format, const QString& name, int stopAfter) {
        const QString target = fx.dir.filePath(name);
        format.chooseTarget = [target] { return target; };
        // Held through a shared pointer so every copy of the header callback counts into the same
        // integer.
        auto begun = std::make_shared<int>(0);
        // The wrapped header runs first, so the entry that sets the stop has already begun and
        // stays in the document. After the increment begun is at least 1, so a stopAfter of 0
        // never matches and the export runs to Done.
        format.entryHeader = [header = format.entryHeader, begun, stopAfter, this](const QString& t,
                                                                                   const ExportEntry& entry) {
            header(t, entry);
            if (++*begun == stopAfter)
                fx.ws().exportStop = Workspace::ExportStop::Stop;
        };
        ExportCaller caller;
        // Starts as Cancelled, so a run that never calls finished fails the check below whether
        // Stopped or Done was expected.
        ExportOutcome outcome = ExportOutcome::Cancelled;
        caller.finished = [&outcome](const ExportResult& result) { outcome = result.outcome; };
        RunExport(fx.ws(), std::move(format), caller);
        EXPECT_EQ(outcome, stopAfter > 0 ? ExportOutcome::Stopped : ExportOutcome::Done);
        return ReadTestFile(target);
    }

    // The page reduced to facts (section count, title, ids, links, tree text, headings), read by
    // key in the HTML test.
    static QJsonObject page(const QByteArray& html) { return HtmlPageFacts(html); }
};

// The count as the title and heading print it: 1 gives "(1 file)", 3 gives "(3 files)".
QString FilesText(int n) {
    return n == 1 ? QStringLiteral("(1 file)") : QStringLiteral("(%1 files)").arg(n);
}

TEST_F(StoppedDocument, AnHtmlPageCountsLinksAndDrawsOnlyTheFilesItHolds) {
    // Stops after the first entry, then after the third, then a run never stopped, in which all
    // five are held.
    for (const int stopAfter : {1, 3, 0}) {
        SCOPED_TRACE(stopAfter);
        const int held = stopAfter == 0 ? 5 : stopAfter;
        const QJsonObject dom = page(run(HtmlExportFormat(fx.ws()), QStringLiteral("out.html"), stopAfter));
        EXPECT_EQ(dom["sections"].toInt(), held);
        const QString count = FilesText(held);
        EXPECT_TRUE(dom["title"].toString().endsWith(count)) << dom["title"].toString().toStdString();
        EXPECT_TRUE(dom["h1"].toString().contains(count)) << dom["h1"].toString().toStdString();
        const QStringList ids = Strings(dom["ids"]);
        const QStringList links = Strings(dom["links"]);
        EXPECT_EQ(links.size(), held);
        for (const QString& link : links)
            EXPECT_TRUE(link.startsWith(u'#') && ids.contains(link.mid(1))) << link.toStdString();
        const QString tree = dom["tree"].toString();
        // ", %1 file" matches the singular "1 file" and is also a prefix of the plural "3 files".
        EXPECT_TRUE(tree.contains(QStringLiteral(", %1 file").arg(held))) << tree.toStdString();
        // three.txt is the third file and four.txt the fourth, so each is drawn in the tree only
        // once that many entries are held.
        EXPECT_EQ(tree.contains(QStringLiteral("three.txt")), held >= 3) << tree.toStdString();
        EXPECT_EQ(tree.contains(QStringLiteral("four.txt")), held >= 4) << tree.toStdString();
        EXPECT_EQ(Strings(dom["headings"]), files.mid(0, held));
        EXPECT_EQ(dom["isolated"].toInt(), held);
    }
}

TEST_F(StoppedDocument, TheTreeOfAStoppedTextOrMarkdownListingDrawsOnlyTheFilesItHolds) {
    struct Case {
        const char* name;
        std::function<ExportFormat()> format;
        const char* firstEntry; // how the first entry begins, right after the tree
    };
    const std::vector<Case> cases = {
        {"out.txt", [&] { return TextExportFormat(fx.ws()); }, ""},
        {"out.md", [&] { return MarkdownExportFormat(fx.ws()); }, "## "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stopped after two entries, both in a/; the tree is everything before the first entry's
        // heading.
        const QString text = QString::fromUtf8(run(c.format(), QString::fromLatin1(c.name), 2));
        const qsizetype firstEntry = text.indexOf(QLatin1String(c.firstEntry) + files[0]);
        // Greater than zero, not just found: the tree has to come before the first entry.
        ASSERT_GT(firstEntry, 0) << text.toStdString();
        const QString tree = text.left(firstEntry);
        // Both in a/: the tree begins there.
        EXPECT_TRUE(tree.contains(QStringLiteral("1 directory, 2 files"))) << tree.toStdString();
        EXPECT_TRUE(tree.contains(QStringLiteral("two.txt")));
        EXPECT_FALSE(tree.contains(QStringLiteral("three.txt"))) << tree.toStdString();
        // The entries themselves are as written, the stopped third one not among them.
        EXPECT_TRUE(text.contains(files[1]));
        EXPECT_FALSE(text.contains(files[2]));
        // A stop raises no message box.
        EXPECT_TRUE(fx.ui.boxes.empty());
    }
}

TEST_F(StoppedDocument, AListingNotStoppedKeepsItsWholeTree) {
    // Never stopped: the summary line counts every directory and all five files.
    const QString text = QString::fromUtf8(run(TextExportFormat(fx.ws()), QStringLiteral("whole.txt"), 0));
    EXPECT_TRUE(text.contains(QStringLiteral("3 directories, 5 files"))) << text.toStdString();
}

} // namespace
