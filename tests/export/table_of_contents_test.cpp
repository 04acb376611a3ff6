#include "export/html_export.h"
#include "folders/combined_list.h"
#include "read_back.h"
#include "test_files.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace quillory;

// The table of contents of an HTML listing as a reader sees it: one line an item, indented by how
// deep its list is; a folder as its name and separator, a file as its name and the section its link
// leads to.
namespace {

const char* const ContentsReader = R"PY(
import html.parser, sys
class Reader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.nav, self.depth, self.lines, self.href, self.title, self.in_title = False, 0, [], "", "", False
    def handle_starttag(self, tag, attrs):
        if tag == "title": self.in_title = True
        if tag == "nav": self.nav = True
        if not self.nav: return
        if tag == "ul": self.depth += 1
        if tag == "li": self.lines.append("  " * (self.depth - 1))
        if tag == "a": self.href = dict(attrs).get("href", "")
    def handle_endtag(self, tag):
        if tag == "title": self.in_title = False
        if tag == "nav": self.nav = False
        if not self.nav: return
        if tag == "ul": self.depth -= 1
        if tag == "a": self.lines[-1] += " (" + self.href + ")"
    def handle_data(self, data):
        if self.in_title: self.title += data
        if self.nav and self.depth > 0 and data.strip(): self.lines[-1] += data.strip()
r = Reader(); r.feed(sys.stdin.read()); print(r.title); print("\n".join(r.lines))
)PY";

struct HtmlTableOfContents : ::testing::Test {
    WindowFixture fx;
    QString tree;

    void SetUp() override {
        fx.load();
        fx.ui.boxes.clear();
        tree = fx.dir.filePath(QStringLiteral("tree"));
    }

    QString file(const QString& name) const { return WriteTestFile(tree + u'/' + name, "text\n"); }

    // Lists `paths` and exports them to `target`; the page's title, then its contents line by line.
    std::string exported(const QStringList& paths, const QString& target) {
        fx.form->fileEntries.appendMany(paths);
        CorrelateListviewsWrapper(fx.ws());
        ExportFormat format = HtmlExportFormat(fx.ws());
        format.chooseTarget = [target] { return target; };
        ExportCaller caller;
        ExportOutcome outcome = ExportOutcome::Cancelled;
        caller.finished = [&outcome](const ExportResult& result) { outcome = result.outcome; };
        RunExport(fx.ws(), std::move(format), caller);
        EXPECT_EQ(outcome, ExportOutcome::Done);
        EXPECT_TRUE(fx.ui.boxes.empty());
        return RunTool(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(ContentsReader)},
                       ReadTestFile(target))
            .toStdString();
    }
};

TEST_F(HtmlTableOfContents, AFolderTheListReturnsToIsShownOnce) {
    // The order a walk of the tree gives, one level at a time: a/, c/, then a/b/.
    const QStringList paths = {file(QStringLiteral("a/x.txt")), file(QStringLiteral("c/z.txt")),
                               file(QStringLiteral("a/b/y.txt"))};
    EXPECT_EQ(exported(paths, fx.dir.filePath(QStringLiteral("out.html"))),
              QString(tree + QStringLiteral(" (3 files)\n"
                                            "a/\n"
                                            "  x.txt (#f1)\n"
                                            "  b/\n"
                                            "    y.txt (#f3)\n"
                                            "c/\n"
                                            "  z.txt (#f2)\n"))
                  .toStdString());
}

TEST_F(HtmlTableOfContents, TheListingsOwnTargetIsLeftOutByAnyPathThatReachesIt) {
    // In the list by its own path and, after the files, through a link.
    const QString x = file(QStringLiteral("a/x.txt"));
    const QString target = file(QStringLiteral("out.html"));
    const QString y = file(QStringLiteral("b/y.txt"));
    const QString link = tree + QStringLiteral("/a/link.html");
    ASSERT_TRUE(QFile::link(target, link));
    const QStringList paths = {x, target, y, link};
    EXPECT_EQ(exported(paths, target), QString(tree + QStringLiteral(" (2 files)\n"
                                                                     "a/\n"
                                                                     "  x.txt (#f1)\n"
                                                                     "b/\n"
                                                                     "  y.txt (#f3)\n"))
                                           .toStdString());
}

} // namespace
