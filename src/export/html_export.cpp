#include "export/html_export.h"

#include "core/entry_list.h"
#include "export/export_frame.h"
#include "export/file_contents.h"
#include "export/html_page.h"
#include "export/html_text.h"
#include "export/listing_contents.h"
#include "export/listing_tree.h"
#include "export/text_decoding.h"
#include "highlight/highlighted_contents.h"
#include "platform/file_system.h"
#include "platform/folder_nesting.h"
#include "platform/handoff_thread.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quillory {

namespace {

constexpr qsizetype FlushChars = 1 << 16;
// Characters of contents on their way to the second thread: enough to keep it busy, few enough
// that the window, which waits while too many are on their way, never waits long (a few tenths of a
// second for C, the slowest language to highlight).
constexpr qsizetype MaxWaitingChars = qsizetype(1) << 18;

// Runs of contents the highlighter made on the second thread, for the page: their text, and the
// length and kind of each run.
struct HighlightedRuns {
    QString text;
    std::vector<std::pair<qsizetype, HighlightKind>> runs;

    void add(QStringView piece, HighlightKind kind) {
        text += piece;
        if (!runs.empty() && runs.back().second == kind)
            runs.back().first += piece.size();
        else
            runs.emplace_back(piece.size(), kind);
    }
};

// The page from its first character to its last, as UTF-8 in pieces of about 64K characters.
// Everything from outside passes through the one escaper.
class HtmlPage {
public:
    using Emit = std::function<void(const QByteArray&)>;

    HtmlPage(ListingOptions options, Emit out) : m_options(std::move(options)), m_emit(std::move(out)) {
        m_page.reserve(2 * FlushChars);
    }

    void append(const QString& markup) { m_page += markup; }

    void beginFile(int index, const QString& displayName) {
        m_page += QStringLiteral("<section class=\"file\" id=\"f") + QString::number(index) +
                  QStringLiteral("\">\n<h2><bdi>") + HtmlText(displayName) + QStringLiteral("</bdi></h2>\n");
        m_preOpen = false;
        m_lineOpen = false;
        m_afterReturn = false;
    }

    void text(const QString& decoded) {
        run(decoded, HighlightKind::Plain);
        flushIfFull();
    }

    void highlighted(const HighlightedRuns& piece) {
        qsizetype from = 0;
        for (const auto& [length, kind] : piece.runs) {
            run(QStringView(piece.text).sliced(from, length), kind);
            from += length;
        }
        flushIfFull();
    }

    void endContents() {
        openPre();
        if (m_lineOpen)
            m_page += QStringLiteral("</span>");
        m_page += QStringLiteral("</pre>\n");
    }

    void flush() {
        if (m_page.isEmpty())
            return;
        const QByteArray bytes = m_page.toUtf8();
        m_page.resize(0); // keeps its room for the next piece
        m_emit(bytes);
    }

private:
    // Contents go out in pieces of about FlushChars, so memory stays flat on a huge file.
    void flushIfFull() {
        if (m_page.size() >= FlushChars)
            flush();
    }

    void openPre() {
        if (std::exchange(m_preOpen, true))
            return;
        // A parser drops the line break right after <pre>: this one, not the file's first.
        m_page += m_options.lineNumbers ? QStringLiteral("<pre class=\"numbered\">\n") : QStringLiteral("<pre>\n");
    }
    // Text of one kind, lines ending in CR LF, LF or CR: each becomes one line break, as every
    // other format lays them out and as an HTML parser would turn them anyway.
    void run(QStringView text, HighlightKind kind) {
        openPre();
        const QString cls = HtmlKindClass(kind);
        if (!m_options.lineNumbers && !m_afterReturn && !text.contains(u'\r')) {
            // Line feeds alone: they stand in <pre> as they are.
            escaped(text, cls);
            return;
        }
        qsizetype from = 0;
        const auto piece = [&](qsizetype end) {
            if (end > from) {
                openLine();
                escaped(text.sliced(from, end - from), cls);
            }
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c != u'\n' && c != u'\r') {
                m_afterReturn = false;
                continue;
            }
            piece(i);
            from = i + 1;
            if (c == u'\n' && std::exchange(m_afterReturn, false))
                continue; // the LF of a CR LF: the CR ended the line
            m_afterReturn = c == u'\r';
            openLine();
            m_page += m_options.lineNumbers ? QStringLiteral("\n</span>") : QStringLiteral("\n");
            m_lineOpen = false;
        }
        piece(text.size());
    }

    // A numbered line is a span of its own, for the counter that shows its number.
    void openLine() {
        if (m_options.lineNumbers && !std::exchange(m_lineOpen, true))
            m_page += QStringLiteral("<span class=\"l\">");
    }

    void escaped(QStringView text, const QString& cls) {
        if (!cls.isEmpty())
            m_page += QStringLiteral("<span class=\"") + cls + QStringLiteral("\">");
        AppendHtmlText(m_page, text, HtmlBreaks::Kept);
        if (!cls.isEmpty())
            m_page += QStringLiteral("</span>");
    }

    ListingOptions m_options;
    Emit m_emit;
    QString m_page;
    bool m_preOpen = false;
    bool m_lineOpen = false;
    bool m_afterReturn = false;
};

// One listing being written. Its files are read and decoded and its page built on the caller's
// thread; when the page is highlighted, the highlighter works on a second thread, since it takes
// as long as all the rest, and every step of the page waits its turn behind it.
class HtmlListing {
public:
    HtmlListing(Workspace& ws, ListingOptions options)
        : m_ws(ws), m_options(std::move(options)), m_decoder(ws.fs, [this](const QString& text) { decoded(text); }) {}

    void start(const QString& target) {
        m_target = target;
        m_begun = false;
        m_headBytes = 0;
        m_written.clear();
        m_handoff.reset();
        m_page = std::make_unique<HtmlPage>(m_options, [this](const QByteArray& bytes) { write(bytes); });
        if (m_options.highlight) {
            m_highlighted = std::make_unique<HighlightedContents>(
                [this](QStringView text, HighlightKind kind) { m_runs.add(text, kind); });
            m_handoff = std::make_unique<HandoffThread>(MaxWaitingChars);
        }
        QStringList paths;
        const int count = m_ws.combinedList.count();
        for (int i = 1; i <= count; ++i) {
            const QString path = m_ws.combinedList.text(i);
            if (!path.isEmpty() && !IsExportTarget(m_ws, path, target))
                paths << path;
        }
        m_listed = paths.size();
        m_namesOnly = !m_ws.contentsSelected;
        // Begun before the head, to learn whether the head can be written again when a stop leaves
        // files out: a stream cannot, so its title promises no count.
        write(QByteArray());
        m_rewritable = DocumentCanBeRewritten(m_ws.fs, target);
        const QString head = HtmlPageStart(pageTitle(paths, m_rewritable ? m_listed : -1), m_options) + mainStart();
        m_headBytes = head.toUtf8().size();
        toPage([head](HtmlPage& page) {
            page.append(head);
            page.flush();
        });
    }

    void header(const ExportEntry& entry) {
        m_written.push_back(entry.index);
        if (m_namesOnly) {
            // A QString, not the builder: that would keep references to the temporaries.
            const QString markup = QStringLiteral("<li id=\"f") + QString::number(entry.index) +
                                   QStringLiteral("\"><bdi>") + HtmlText(entry.displayName) +
                                   QStringLiteral("</bdi></li>\n");
            toPage([markup](HtmlPage& page) { page.append(markup); });
            return;
        }
        // Before the page's step, which may take a failed write back with it.
        m_entry = entry.index;
        m_bytes = 0;
        m_binary = false;
        const auto begin = [index = entry.index, name = entry.displayName](HtmlPage& page) {
            page.beginFile(index, name);
        };
        if (m_handoff)
            m_handoff->post(
                [this, path = entry.path, begin] {
                    m_highlighted->startEntry(path);
                    handBack(begin);
                },
                1);
        else
            begin(*m_page);
    }

    void chunk(const ExportEntry& entry, const QByteArray& bytes) {
        if (entry.index != m_entry)
            return;
        if (m_bytes == 0 && !bytes.isEmpty())
            m_binary = LooksBinary(QByteArrayView(bytes).first(std::min(bytes.size(), BinaryProbeSize)));
        m_bytes += bytes.size();
        if (!m_binary)
            m_decoder.feed(entry, bytes);
    }

    void endContents(const ExportEntry& entry) {
        if (entry.index != m_entry)
            return;
        if (m_binary) {
            const QString note =
                QStringLiteral("<p class=\"note\">") + HtmlText(BinaryFileNote(m_bytes)) + QStringLiteral("</p>\n");
            toPage([note](HtmlPage& page) { page.append(note); });
            return;
        }
        m_decoder.finish(entry);
        if (!m_handoff) {
            m_page->endContents();
            return;
        }
        m_handoff->post(
            [this] {
                m_highlighted->finishEntry();
                handBackRuns();
                handBack([](HtmlPage& page) { page.endContents(); });
            },
            1);
    }

    void endEntry() {
        m_entry = 0;
        toPage([namesOnly = m_namesOnly](HtmlPage& page) {
            if (!namesOnly)
                page.append(QStringLiteral("</section>\n"));
            page.flush();
        });
    }

    void save() {
        // What depends on the files written comes last, so that a stop never leaves it naming
        // files the page does not hold; the style shows it first.
        QStringList paths;
        QList<HtmlContentsEntry> entries;
        for (const int i : m_written) {
            const QString path = m_ws.combinedList.text(i);
            paths << path;
            entries.push_back({i, path, EntryDisplayName(m_ws, path)});
        }
        const qsizetype written = paths.size();
        const QString title = pageTitle(paths, written);
        QString end = m_namesOnly ? QStringLiteral("</ul>\n</main>\n") : QStringLiteral("</main>\n");
        end += QStringLiteral("<header><h1>") + HtmlText(title) + QStringLiteral("</h1>\n");
        if (written < m_listed)
            end += QStringLiteral("<p class=\"note\">") +
                   HtmlText(QStringLiteral("Stopped after %1 of %2 files.").arg(written).arg(m_listed)) +
                   QStringLiteral("</p>\n");
        end += QStringLiteral("</header>\n");
        if (m_ws.treeSelected)
            end += QStringLiteral("<pre class=\"tree\">\n") +
                   HtmlText(ListingTreeOf(m_ws, m_written), HtmlBreaks::Kept) + QStringLiteral("</pre>\n");
        if (!m_namesOnly)
            end += HtmlContents(entries, m_ws.pathSelected, m_ws.separator());
        end += HtmlPageEnd();
        toPage([end](HtmlPage& page) {
            page.append(end);
            page.flush();
        });
        if (m_handoff)
            m_handoff->finish();
        // The title counted the files asked for: the one of a page that holds fewer is written again.
        if (written != m_listed && m_rewritable) {
            RewriteDocumentStart(m_ws.fs, m_target, m_headBytes,
                                 (HtmlPageStart(title, m_options) + mainStart()).toUtf8());
        }
        FinishTextFile(m_ws.fs, m_target);
    }

private:
    using Step = std::function<void(HtmlPage&)>;

    // The folder the files share and, when `count` is not negative, how many they are.
    QString pageTitle(const QStringList& paths, qsizetype count) const {
        QString title = SharedFolder(paths, m_ws.separator());
        if (count >= 0)
            title += QStringLiteral(" (") +
                     (count == 1 ? QStringLiteral("1 file") : QString::number(count) + QStringLiteral(" files")) + u')';
        return title;
    }

    QString mainStart() const {
        return m_namesOnly ? QStringLiteral("<main>\n<ul class=\"names\">\n") : QStringLiteral("<main>\n");
    }

    // A step of the page in its turn: at once, or after what the highlighter still has.
    void toPage(Step step) {
        if (m_handoff)
            m_handoff->post([this, step = std::move(step)] { handBack(step); }, 1);
        else
            step(*m_page);
    }

    void decoded(const QString& text) {
        if (!m_handoff) {
            m_page->text(text);
            return;
        }
        m_handoff->post(
            [this, text] {
                m_runs.text.reserve(text.size());
                m_highlighted->write(text);
                handBackRuns();
            },
            text.size());
    }

    // On the second thread: a step for the page, on the caller's thread.
    void handBack(Step step) {
        m_handoff->handBack([page = m_page.get(), step = std::move(step)] { step(*page); });
    }

    void handBackRuns() {
        if (!m_runs.runs.empty())
            handBack([runs = std::exchange(m_runs, {})](HtmlPage& page) { page.highlighted(runs); });
    }

    void write(const QByteArray& bytes) {
        // The first write begins the file, the rest go on from it, even when it failed: a failure
        // is reported once, not again at every piece.
        WriteTextToFile(m_ws.fs, bytes, m_target, std::exchange(m_begun, true) ? 2 : 1);
    }

    Workspace& m_ws;
    ListingOptions m_options;
    EntryDecoder m_decoder;
    QString m_target;
    std::unique_ptr<HtmlPage> m_page;
    // Used on the second thread only.
    std::unique_ptr<HighlightedContents> m_highlighted;
    HighlightedRuns m_runs;
    // Last, so the second thread ends before what it uses goes.
    std::unique_ptr<HandoffThread> m_handoff;
    bool m_begun = false;
    bool m_namesOnly = false;
    bool m_rewritable = false;
    qsizetype m_listed = 0;     // the files the list held for the page
    qint64 m_headBytes = 0;     // of the page's start, up to the first file
    std::vector<int> m_written; // the entries begun, by their place in the list
    int m_entry = 0;
    qint64 m_bytes = 0;
    bool m_binary = false;
};

} // namespace

ExportFormat HtmlExportFormat(Workspace& ws, ListingOptions options) {
    auto listing = std::make_shared<HtmlListing>(ws, std::move(options));
    ExportFormat format;
    format.filter = QStringLiteral("HTML Files (*.html)|*.html|");
    format.extension = QStringLiteral("html");
    format.procedure = QStringLiteral("mnuExportHtml_Click");
    format.documentStart = [listing](const QString& target) { listing->start(target); };
    format.entryHeader = [listing](const QString&, const ExportEntry& entry) { listing->header(entry); };
    format.contentsChunk = [listing](const QString&, const ExportEntry& entry, const QByteArray& chunk) {
        listing->chunk(entry, chunk);
    };
    format.endOfContents = [listing](const QString&, const ExportEntry& entry) { listing->endContents(entry); };
    format.endOfEntry = [listing](const QString&, const ExportEntry&) { listing->endEntry(); };
    format.save = [listing](const QString&) { listing->save(); };
    return format;
}

void ExportHtml(Workspace& ws, ListingOptions options) {
    RunExport(ws, HtmlExportFormat(ws, std::move(options)));
}

} // namespace quillory
