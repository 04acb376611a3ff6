/*
 * Lists hostile files as Markdown through the export and through Copy Listing, renders the result
 * with cmark letting raw HTML through, and checks that no line of a file can close its code block.
 * MarkdownExport builds the window over an in-memory file system; exported() answers the save
 * dialog with a fresh path and returns the written bytes, copied() returns what goes to the
 * clipboard. Two subclasses of MemoryFileSystem grow a file on each open, or make the scratch
 * buffer fail on writing or reading back.
 */
#include "export/markdown_export.h"
#include "html_text.h"
#include "memory_file_system.h"
#include "platform/app_error.h"
#include "read_back.h"
#include "shown.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QRegularExpression>

using namespace quillory;

// Markdown listings of hostile files, written by the export and by Copy Listing, read back as a
// reader's renderer shows them: cmark's HTML with raw HTML let through.
namespace {

// --unsafe makes cmark pass raw HTML through instead of dropping it, so any tag that gets out of a
// code block shows up in the HTML checked below.
QString RenderUnsafe(const QByteArray& markdown) {
    return RunTool(QStringLiteral("cmark"),
                   {QStringLiteral("--unsafe"), QStringLiteral("--to"), QStringLiteral("html")}, markdown);
}

// What a code block shows of `contents`: every line end as LF, and a last line always ended.
QString AsShown(const QByteArray& contents) {
    QString text = QString::fromUtf8(contents);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Empty contents stay empty: an empty file's code block shows nothing, not a lone LF.
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    return text;
}

// The HTML with the tags a listing of code blocks may hold taken out: what is left of any other
// tag is HTML that came through raw.
QString WithoutListingTags(QString html) {
    static const QRegularExpression Tags(
        QStringLiteral("</?h2>|<pre>|</pre>|<code( class=\"language-[a-z]+\")?>|</code>"));
    return html.remove(Tags);
}

// What Copy Listing hands to the clipboard.
QByteArray Copied(Workspace& ws) {
    QByteArray copied;
    // The second callback receives the listing as UTF-8 and keeps it; the first does nothing here.
    CopyListing(ws, ListingClipboard{[] {}, [&copied](QByteArray utf8) { copied = std::move(utf8); }});
    return copied;
}

// The window's lists over a file system in memory, and the Markdown export's two ways out.
struct MarkdownExport : ::testing::Test {
    MemoryFileSystem memory{u'/'};
    WindowFixture fx;

    void SetUp() override {
        fx.fs = &memory;
        fx.load();
        fx.ui.boxes.clear();
    }
    void add(const QString& path, const QByteArray& contents) {
        memory.addFile(path, FileSystem::Archive, contents);
        // Entries are listed in the order they are added, which the tests rely on when they match
        // the i-th heading to the i-th case.
        fx.form->combinedEntries.append(path);
    }
    // "Export To Markdown File..." to a new file; its bytes.
    QByteArray exported() {
        // Each export gets its own target, /out/listing1.md then /out/listing2.md, so a later
        // export never reads back an earlier one's bytes.
        const QString target = QStringLiteral("/out/listing%1.md").arg(++m_exports);
        fx.ui.saveAnswers.push_back(target);
        ExportMarkdown(fx.ws());
        // An export that goes well shows exactly one box, "Done."; the boxes are then cleared so
        // the next export starts with none.
        EXPECT_EQ(fx.ui.boxTexts(), QStringList{QStringLiteral("Done.")});
        fx.ui.boxes.clear();
        return ReadAll(memory, target);
    }
    QByteArray copied() { return Copied(fx.ws()); }

    static QByteArray ReadAll(FileSystem& fs, const QString& path) {
        QByteArray all;
        const auto stream = fs.openRead(path);
        while (!stream->atEnd())
            all += stream->read(1 << 20);
        return all;
    }

private:
    int m_exports = 0;
};

TEST_F(MarkdownExport, NoLineOfAFileCanEndItsCodeBlock) {
    const QByteArray script = "<script>alert(1)</script>\n";
    const QByteArray ticks300(300, '`');
    const QByteArray tildes300(300, '~');
    struct Case {
        const char* what;
        QByteArray contents;
        QString shown = {}; // what the code block shows, when not the contents read as UTF-8
    };
    // Each case tries a line that could close a fenced block, by its length, indent, what follows
    // it, line ending or place in the file; the script after it would render as a tag if the fence
    // closed.
    const std::vector<Case> cases = {
        {"300 backticks alone on a line", "before\n" + ticks300 + "\n" + script + "after\n"},
        {"300 tildes alone on a line", tildes300 + "\n" + script},
        {"both", "x\n" + ticks300 + "\n" + script + tildes300 + "\n" + script + "end"},
        {"both, indented, with spaces and tabs after",
         "   " + ticks300 + " \t\n" + script + "  " + tildes300 + "\t\ny"},
        {"254 backticks, the longest backtick fence", QByteArray(254, '`') + "\n" + script},
        {"255 backticks", QByteArray(255, '`') + "\n" + script},
        {"up to three spaces", "   ````  \t\n" + script + "    `````\n\t`````\n"},
        {"every fence length", "```\n````\n" + script + "`````\n~~~\n~~~~~~\n" + script},
        {"CR alone ends lines", "a\r```\r" + script.chopped(1) + "\r~~~~\r" + script.chopped(1) + "\r"},
        {"CR LF", "a\r\n````\r\n" + script.chopped(1) + "\r\n"},
        {"backticks at the very end", script + "tail\n" + ticks300},
        {"tildes at the very end", "tail\n" + ticks300 + "\n" + script + tildes300},
        {"inline runs", "a " + ticks300 + " b\n~~~ x\n" + script},
        {"windows-1252", "caf\xe9\n```\n" + script, QStringLiteral("caf\u00e9\n```\n") + QString::fromUtf8(script)},
        // Past what is held in memory: the bytes go through a temporary file.
        {"2 MiB before the fence line", QByteArray(2 << 20, 'a') + "\n" + ticks300 + "\n" + script},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        add(QStringLiteral("/files/%1.txt").arg(i), cases[i].contents);

    const QByteArray markdown = exported();
    EXPECT_TRUE(markdown == copied()); // Copy Listing writes the same
    const QString html = RenderUnsafe(markdown);
    // cmark writes '<' inside a code block as &lt;, so any '<' left after the listing tags are
    // taken out is raw HTML.
    EXPECT_FALSE(WithoutListingTags(html).contains(u'<')) << "raw HTML came through";
    // Splitting on <h2> gives one piece per entry; SkipEmptyParts drops the empty text before the
    // first heading.
    const QStringList entries = html.split(QStringLiteral("<h2>"), Qt::SkipEmptyParts);
    ASSERT_EQ(entries.size(), qsizetype(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QString& entry = entries[qsizetype(i)];
        // A second code block in one entry would mean a line closed the fence and the rest of the
        // file was read as Markdown.
        EXPECT_EQ(entry.count(QStringLiteral("<pre><code")), 1) << Shown(entry.left(2000));
        // Cases without a shown text are read as UTF-8 with line ends made LF; the windows-1252
        // case gives its own, as byte 0xE9 alone is not UTF-8.
        const QString shown = cases[i].shown.isNull() ? AsShown(cases[i].contents) : cases[i].shown;
        EXPECT_EQ(Shown(Captures(entry, QStringLiteral("<pre><code[^>]*>(.*)</code></pre>")).value(0)), Shown(shown));
    }
}

TEST_F(MarkdownExport, OrdinaryFilesAreWrittenByteForByte) {
    add(QStringLiteral("/files/a.cpp"), "int main() {\n\treturn 0;\n}\n");
    add(QStringLiteral("/files/notes"), "no line break");
    add(QStringLiteral("/files/empty.txt"), "");
    // The NUL bytes make the file binary; 11 header bytes plus 100 give the 111 in its note.
    add(QStringLiteral("/files/logo.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) + QByteArray(100, 'x'));
    // Holding a three-backtick fence, this file is fenced with four backticks in the listing
    // below, tagged markdown.
    add(QStringLiteral("/files/README.md"), "# Title\n```sh\nls\n```\n");
    add(QStringLiteral("/files/latin.txt"), "caf\xe9 ``` \r\n"); // a run inside a line closes nothing
    fx.form->Option4->click();                                   // names without their folders

    // In this listing the fence's tag is cpp for .cpp, markdown for .md, text for .txt and none
    // without an extension; latin.txt's 0xE9 is written as UTF-8 C3 A9 and its CR LF is kept.
    const QByteArray listing = "## a.cpp\n\n```cpp\nint main() {\n\treturn 0;\n}\n```\n\n"
                               "## notes\n\n```\nno line break\n```\n\n"
                               "## empty.txt\n\n```text\n```\n\n"
                               "## logo.png\n\n(binary file, 111 bytes)\n\n"
                               "## README.md\n\n````markdown\n# Title\n```sh\nls\n```\n````\n\n"
                               "## latin.txt\n\n```text\ncaf\xc3\xa9 ``` \r\n```\n\n";
    EXPECT_EQ(exported().toStdString(), listing.toStdString());
    EXPECT_EQ(copied().toStdString(), listing.toStdString());

    fx.form->Option1->click(); // names only
    const QByteArray names = "- a.cpp\n- notes\n- empty.txt\n- logo.png\n- README.md\n- latin.txt\n";
    EXPECT_EQ(exported().toStdString(), names.toStdString());
    EXPECT_EQ(copied().toStdString(), names.toStdString());
}

// A file that a writer keeps appending to: each open reads the file as it is, and the next piece
// is added once it is open.
class GrowingFileSystem : public MemoryFileSystem {
public:
    GrowingFileSystem() : MemoryFileSystem(u'/') {}
    QString growing;
    QList<QByteArray> pieces;

    std::unique_ptr<InputStream> openRead(const QString& path) override {
        // The stream is opened before the next piece is appended, so this open sees the file as it
        // was and the next open finds one more piece; with pieces empty the file stops changing.
        auto stream = MemoryFileSystem::openRead(path);
        if (path == growing && !pieces.isEmpty())
            writeFile(path, pieces.takeFirst(), true);
        return stream;
    }
};

TEST(MarkdownExportOfAChangingFile, TheFenceHoldsTheBytesThatAreWritten) {
    const QByteArray start = "plain text\n";
    // Each piece brings a longer run of backticks or tildes than before, so a fence chosen from an
    // earlier read would be closed by bytes added since.
    const QList<QByteArray> pieces = {"````\n<script>alert(1)</script>\n",
                                      "``````\n<script>alert(2)</script>\n" + QByteArray(300, '`') + "\n",
                                      QByteArray(300, '~') + "\n<script>alert(3)</script>\n"};
    GrowingFileSystem memory;
    memory.growing = QStringLiteral("/data/log.txt");
    memory.pieces = pieces;
    memory.addFile(memory.growing, FileSystem::Archive, start);
    WindowFixture fx;
    fx.fs = &memory;
    fx.load();
    fx.form->combinedEntries.append(memory.growing);

    // The file as each open may have found it.
    QStringList versions;
    QByteArray version = start;
    versions.append(AsShown(version));
    for (const QByteArray& piece : pieces)
        versions.append(AsShown(version += piece));

    QList<QByteArray> listings;
    for (int i = 1; i <= 3; ++i) {
        const QString target = QStringLiteral("/out/%1.md").arg(i);
        fx.ui.saveAnswers.push_back(target);
        ExportMarkdown(fx.ws());
        listings.append(MarkdownExport::ReadAll(memory, target));
    }
    listings.append(Copied(fx.ws()));

    for (const QByteArray& listing : listings) {
        const QString html = RenderUnsafe(listing);
        EXPECT_FALSE(WithoutListingTags(html).contains(u'<')) << "raw HTML came through:\n" << listing.constData();
        const QStringList blocks = Captures(html, QStringLiteral("<pre><code[^>]*>(.*?)</code></pre>"));
        ASSERT_EQ(blocks.size(), 1) << Shown(html);
        // The block must equal one whole version: bytes from two different reads mixed in one
        // block fail here.
        EXPECT_TRUE(versions.contains(blocks[0])) << "not the file as any one read found it: " << Shown(blocks[0]);
    }
    EXPECT_NE(listings.first(), listings.last()); // the file did change between the listings
}

// Room for bytes that fails: once more than `room` bytes are put aside, or when more than
// `readable` bytes are to come back.
class FailingScratchFileSystem : public MemoryFileSystem {
public:
    FailingScratchFileSystem() : MemoryFileSystem(u'/') {}
    // A negative value means no limit, for room and readable alike.
    qint64 room = -1;
    qint64 readable = -1;

    std::unique_ptr<ScratchBuffer> makeScratch() override {
        class Scratch : public ScratchBuffer {
        public:
            explicit Scratch(FailingScratchFileSystem& fs) : m_fs(fs) {}
            void append(QByteArrayView bytes) override {
                // Throws once the bytes put aside would pass room; with room 100000 the
                // 200000-byte file fails before all of it is kept.
                if (m_fs.room >= 0 && m_bytes.size() + bytes.size() > m_fs.room)
                    throw AppError(QStringLiteral("Disk full"), AppError::DiskFull);
                m_bytes += bytes;
            }
            void rewind() override { m_read = 0; }
            QByteArray read(qint64 maxBytes) override {
                // Once readable bytes have come back and more are held, reading on throws; with
                // readable 9 no read returns past "ok\n``````", and a read after those 9 bytes
                // throws.
                if (m_fs.readable >= 0 && m_read >= m_fs.readable && m_read < m_bytes.size())
                    throw AppError(QStringLiteral("Input/output error"), AppError::PathFileAccess);
                const qint64 limit = m_fs.readable >= 0 ? m_fs.readable - m_read : maxBytes;
                const QByteArray out = m_bytes.mid(m_read, std::min(maxBytes, limit));
                m_read += out.size();
                return out;
            }

        private:
            FailingScratchFileSystem& m_fs;
            QByteArray m_bytes;
            qint64 m_read = 0;
        };
        return std::make_unique<Scratch>(*this);
    }
};

TEST(MarkdownExportWithFailingScratch, TheFailureIsReportedOnceAndLaterEntriesStayWhole) {
    // Its first 9 bytes, "ok\n``````", end in six backticks that would stand alone on a line if
    // the cut came there; the cut entry is expected to show them followed by an ellipsis and LF.
    const QByteArray cutLine = "ok\n`````` not a fence line, unless cut short";
    struct Case {
        const char* what;
        qint64 room;
        qint64 readable;
        QByteArray contents;
        QString shown;    // of the entry that failed
        QString boxStart; // of the one error box
    };
    // When putting aside fails the entry's code block is expected empty; each error box begins
    // with the error's text and CR LF.
    const std::vector<Case> cases = {
        {"put aside", 100000, -1, QByteArray(200000, 'a'), QString(), QStringLiteral("Disk full\r\nin ")},
        {"read back", -1, 9, cutLine, QStringLiteral("ok\n``````\u2026\n"),
         QStringLiteral("Input/output error\r\nin ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailingScratchFileSystem memory;
        memory.room = c.room;
        memory.readable = c.readable;
        memory.addFile(QStringLiteral("/a.txt"), FileSystem::Archive, c.contents);
        memory.addFile(QStringLiteral("/b.txt"), FileSystem::Archive, "<b>b</b>\n");
        WindowFixture fx;
        fx.fs = &memory;
        fx.load();
        fx.ui.boxes.clear();
        fx.form->combinedEntries.appendMany({QStringLiteral("/a.txt"), QStringLiteral("/b.txt")});
        fx.ui.saveAnswers.push_back(QStringLiteral("/out.md"));
        ExportMarkdown(fx.ws());

        const QStringList boxes = fx.ui.boxTexts();
        // Exactly one error box, then "Done.": the failure is shown once and the export still
        // finishes.
        ASSERT_EQ(boxes.size(), 2) << Shown(boxes.join(u'\n'));
        EXPECT_TRUE(boxes[0].startsWith(c.boxStart)) << Shown(boxes[0]);
        EXPECT_EQ(boxes[1], QStringLiteral("Done."));
        const QString html = RenderUnsafe(MarkdownExport::ReadAll(memory, QStringLiteral("/out.md")));
        EXPECT_FALSE(WithoutListingTags(html).contains(u'<')) << Shown(html);
        // Both headings appear in order and b.txt keeps its own whole block, so the failure
        // swallowed neither the later entry nor its fence.
        EXPECT_EQ(Shown(Captures(html, QStringLiteral("<h2>(.*?)</h2>")).join(u'|')), "/a.txt|/b.txt");
        EXPECT_EQ(Shown(Captures(html, QStringLiteral("<pre><code[^>]*>(.*?)</code></pre>")).join(u'|')),
                  Shown(c.shown + QStringLiteral("|<b>b</b>\n")));
    }
}

} // namespace
