/*
 * Checks HTML listings by what the browser makes of them. exportHtml writes the listing of the
 * folder top, and dom loads it in headless Chromium and passes the DOM to the Python reader, whose
 * JSON the tests compare. The first test puts names and contents that would be markup or script
 * through two sets of options. It checks every heading and text, the links, and that nothing runs
 * or loads. The other tests count green pixels in a screenshot and read the pages Chromium prints.
 */
#include "program_fixture.h"
#include "read_back.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

// HTML listings written by the real program, read back as a browser has them: headless Chromium's
// DOM after the page's own script ran, and its screenshot.
namespace {

// What a reader gets from the DOM: the title, each file's heading and text, the table of contents'
// links, every id, and anything that could run or load.
const char* const DomReader = R"(
import html.parser, json, sys
class Reader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.out = {"title": "", "sections": [], "links": [], "ids": [], "names": [], "events": [],
                    "external": [], "scripts": 0, "tree": "", "csp": ""}
        self.stack = []
        self.section = None
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        self.stack.append(tag)
        for k, v in attrs:
            if k.startswith("on"): self.out["events"].append(tag + " " + k)
            if k in ("src", "srcset", "poster", "data", "action", "formaction") or (k == "href" and not (v or "").startswith("#")):
                self.out["external"].append(tag + " " + k + "=" + (v or ""))
        if tag in ("link", "img", "iframe", "object", "embed", "base"): self.out["external"].append(tag)
        if tag == "script": self.out["scripts"] += 1
        if "id" in a: self.out["ids"].append(a["id"])
        if tag == "meta" and a.get("http-equiv") == "Content-Security-Policy": self.out["csp"] = a.get("content", "")
        if tag == "section": self.section = {"id": a.get("id"), "heading": "", "text": None, "note": ""}; self.out["sections"].append(self.section)
        if tag == "pre" and self.section is not None: self.section["text"] = ""
        if tag == "a" and "href" in a: self.out["links"].append(a["href"])
        if tag == "li" and "id" in a: self.out["names"].append("")
        self.capture = None
    def handle_endtag(self, tag):
        while self.stack and self.stack.pop() != tag: pass
        if tag == "section": self.section = None
    def handle_data(self, data):
        if "title" in self.stack: self.out["title"] += data
        elif "pre" in self.stack and self.section is not None: self.section["text"] += data
        elif "pre" in self.stack: self.out["tree"] += data
        elif "h2" in self.stack and self.section is not None: self.section["heading"] += data
        elif "p" in self.stack and self.section is not None: self.section["note"] += data
        elif "li" in self.stack and self.out["names"] and "main" in self.stack: self.out["names"][-1] += data
r = Reader(); r.feed(sys.stdin.read()); print(json.dumps(r.out))
)";

struct BatchHtml : ProgramFixture {
    // Every test writes into and exports this one folder, so default headings are full paths below
    // it.
    QDir top{dir.filePath(QStringLiteral("code"))};

    QString make(const QString& name, const QByteArray& data) const { return WriteTestFile(top.filePath(name), data); }

    QString exportHtml(const QStringList& options) const {
        // Each export writes the same file, and --overwrite lets a later export replace it.
        const QString output = dir.filePath(QStringLiteral("listing.html"));
        const ProgramOutcome r = run(QStringList{"--export", "html", "--output", output, "--overwrite"} + options +
                                     QStringList{"--", top.path()});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return output;
    }

    QStringList chromium(const QStringList& args, const QString& page) const {
        // A profile inside home for each run, and the page last, given as a file URL.
        return QStringList{"--headless", "--no-sandbox", "--disable-gpu",
                           "--user-data-dir=" + home.filePath("chromium")} +
               args + QStringList{"file://" + page};
    }

    QJsonObject dom(const QString& page) const {
        const QString html = RunTool(QStringLiteral("chromium"), chromium({"--dump-dom"}, page));
        // The DOM reaches the reader on standard input. If the reader's output is not JSON, the
        // object is empty and every field reads as null.
        const QString json = RunTool(QStringLiteral("python3"), {"-c", QString::fromUtf8(DomReader)}, html.toUtf8());
        return QJsonDocument::fromJson(json.toUtf8()).object();
    }
};

QStringList Strings(const QJsonValue& array) {
    QStringList out;
    // A value that is not an array gives an empty list.
    for (const QJsonValue& v : array.toArray())
        out << v.toString();
    return out;
}

// Names and contents that would be markup, script or a broken line if they were not escaped.
TEST_F(BatchHtml, EveryHeadingAndEveryTextReadsBackAndNothingFromAFileRuns) {
    struct File {
        QString name;
        QByteArray bytes;
        QString heading = {}; // as the page shows the name, when it differs from the path
        QString text = {};    // as the page holds the contents, when it differs from the bytes
    };
    // If this name reached the page as markup, its onerror would change the title, and the event
    // and external checks would name the img.
    const QString hostile = QStringLiteral("<img src=x onerror=\"document.title='pwned'\">.txt");
    // CR LF and a lone CR both become LF, control bytes show as the symbols given in text, and the
    // LF in a name shows as U+2424 in the heading. A byte count is passed wherever the literal
    // holds a NUL.
    const std::vector<File> files = {
        {"main.c", "#include <stdio.h>\n\tint main(void) { return 1 < 2 && 3 > 2; }\n"},
        {hostile, "<script>document.title = 'pwned';</script>\n<b onclick=\"x()\">&amp;</b>\n"},
        {"crlf.txt", "one\r\ntwo\rthree\n", {}, "one\ntwo\nthree\n"},
        {"blank first line.txt", "\nsecond\n"},
        {"empty.txt", ""},
        {"quote\"and'apostrophe.md", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\n"},
        {"controls.txt",
         QByteArray("bell\x07 esc\x1b del\x7f\n", 16),
         {},
         QStringLiteral("bell\u2407 esc\u241b del\u2421\n")},
        {"two\nlines.txt", "x", top.filePath(QStringLiteral("two\u2424lines.txt"))},
        {"blob.bin", QByteArray("MZ\0\0\x01", 5), {}, {}},
    };
    for (const File& f : files)
        make(f.name, f.bytes);

    // Once with the defaults and once with numbering, highlighting and the tree; every check below
    // must hold for both.
    for (const QStringList& options : {QStringList{}, QStringList{"--line-numbers", "--highlight", "--tree"}}) {
        SCOPED_TRACE(options.join(u' ').toStdString());
        const QJsonObject page = dom(exportHtml(options));
        // Nine files, the binary and the empty one included.
        const QString title = top.path() + QStringLiteral(" (9 files)");
        EXPECT_EQ(page["title"].toString(), title);
        EXPECT_EQ(Strings(page["events"]).join(u',').toStdString(), "");
        EXPECT_EQ(Strings(page["external"]).join(u',').toStdString(), "");
        // The reader counts every script element, and the page's own script is the only one
        // allowed.
        EXPECT_EQ(page["scripts"].toInt(), 1);
        EXPECT_TRUE(page["csp"].toString().startsWith(QStringLiteral("default-src 'none'; ")))
            << page["csp"].toString().toStdString();

        const QJsonArray sections = page["sections"].toArray();
        // A section per file, the empty and the binary one included.
        ASSERT_EQ(sections.size(), qsizetype(files.size()));
        for (const QJsonValue& value : sections) {
            const QJsonObject section = value.toObject();
            const QString heading = section["heading"].toString();
            const auto file = std::find_if(files.begin(), files.end(), [&](const File& f) {
                // A heading is the file's path below top unless the case gives another.
                return (f.heading.isEmpty() ? top.filePath(f.name) : f.heading) == heading;
            });
            ASSERT_NE(file, files.end()) << heading.toStdString();
            SCOPED_TRACE(file->name.toStdString());
            if (file->name.endsWith(QStringLiteral(".bin"))) {
                EXPECT_EQ(section["note"].toString(), QStringLiteral("(binary file, 5 bytes)"));
                // The binary file's section has no pre, so its text stays null in the reader's
                // JSON.
                EXPECT_TRUE(section["text"].isNull());
            } else {
                // The reader takes all text inside a pre, so line numbers, when asked for, must
                // not be text there.
                const QString expected = file->text.isNull() ? QString::fromUtf8(file->bytes) : file->text;
                EXPECT_EQ(section["text"].toString().toStdString(), expected.toStdString());
            }
        }
        // Every link of the contents lands on a section.
        const QStringList ids = Strings(page["ids"]);
        const QStringList links = Strings(page["links"]);
        // Every a with an href is counted, so the page may hold no link but the contents' one per
        // file.
        EXPECT_EQ(links.size(), qsizetype(files.size()));
        for (const QString& link : links)
            EXPECT_TRUE(ids.contains(link.mid(1))) << link.toStdString();
        if (options.contains(QStringLiteral("--tree"))) {
            // The tree row shows blob.bin's size of 5 bytes.
            EXPECT_TRUE(page["tree"].toString().contains(QStringLiteral("├── [   5]  blob.bin\n")))
                << page["tree"].toString().toStdString();
        }
    }
}

TEST_F(BatchHtml, NamesOnlyIsAListAndHighlightingColoursThePage) {
    make(QStringLiteral("main.c"), "/* a comment */\nint main(void) { return \"string\"[0]; }\n");
    make(QStringLiteral("sub/notes.txt"), "plain\n");
    // The reader gathers the text of each li with an id inside main; here that is the bare names,
    // because of --names name.
    const QJsonObject names = dom(exportHtml({"--no-contents", "--names", "name"}));
    EXPECT_EQ(Strings(names["names"]), QStringList({"main.c", "notes.txt"}));
    EXPECT_TRUE(names["sections"].toArray().isEmpty());

    // The same page with and without colours, as the browser draws it.
    const auto coloured = [&](const QStringList& options) {
        const QString page = exportHtml(options);
        const QString shot = dir.filePath(QStringLiteral("shot.png"));
        // Removed first, so a run that writes no screenshot gives a null image rather than the
        // previous one.
        QFile::remove(shot);
        RunTool(QStringLiteral("chromium"), chromium({"--screenshot=" + shot, "--window-size=800,600"}, page));
        const QImage image(shot);
        EXPECT_FALSE(image.isNull());
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // The green of strings: links and the rest of the page have none.
                count += qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 60;
            }
        return count;
    };
    EXPECT_EQ(coloured({}), 0);
    EXPECT_GT(coloured({"--highlight"}), 20);
}

// Printed from the browser, each file begins a sheet of its own only when asked.
TEST_F(BatchHtml, PagePerFileStartsEachFileOnANewPrintedPage) {
    make(QStringLiteral("a.txt"), "one\n");
    make(QStringLiteral("b.txt"), "two\n");
    const auto printed = [&](const QStringList& options) {
        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        // Header and footer off, so only the listing's own text is on the printed pages.
        RunTool(QStringLiteral("chromium"),
                chromium({"--no-pdf-header-footer", "--print-to-pdf=" + pdf}, exportHtml(options)));
        // Pages are split at form feeds, blanks are run together, and empty pages are dropped.
        QStringList pages = PdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
        for (QString& page : pages)
            page = page.simplified();
        pages.removeAll(QString());
        return pages;
    };
    // The printed first page: the title, then the contents' heading and names.
    const QString title = top.path() + QStringLiteral(" (2 files) Contents a.txt b.txt");
    // Without the option, both files follow the contents on one page.
    EXPECT_EQ(printed({}),
              QStringList{title + u' ' + top.filePath("a.txt") + " one " + top.filePath("b.txt") + " two"});
    // With it: the contents, then each file on a page of its own.
    EXPECT_EQ(printed({"--page-per-file"}),
              QStringList({title, top.filePath("a.txt") + " one", top.filePath("b.txt") + " two"}));
}

} // namespace
