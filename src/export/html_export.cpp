#include "export/html_export.h"

#include "core/entry_list.h"
#include "core/html_text.h"
#include "export/file_contents.h"
#include "export/html_page.h"
#include "export/listing_contents.h"
#include "export/listing_tree.h"
#include "export/text_decoding.h"
#include "highlight/highlighted_contents.h"
#include "platform/file_system.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace quillory {

namespace {

constexpr qsizetype FlushChars = 1 << 16;

// One listing being written: the page so far that is not yet in the file, and where the entry
// being written stands.
class HtmlListing {
public:
    HtmlListing(Workspace& ws, HtmlOptions options)
        : m_ws(ws), m_options(options), m_decoder(ws.fs, [this](const QString& text) { decoded(text); }) {
        if (options.highlight)
            m_highlighted = std::make_unique<HighlightedContents>(
                [this](QStringView text, HighlightKind kind) { run(text, kind); });
    }

    void start(const QString& target) {
        m_target = target;
        m_begun = false;
        QList<HtmlContentsEntry> entries;
        QStringList paths;
        const int count = m_ws.combinedList.count();
        for (int i = 1; i <= count; ++i) {
            const QString path = m_ws.combinedList.text(i);
            if (path.isEmpty() || path == target)
                continue;
            paths << path;
            entries.push_back({i, path, EntryDisplayName(m_ws, path)});
        }
        const QString files =
            entries.size() == 1 ? QStringLiteral("1 file") : QString::number(entries.size()) + QStringLiteral(" files");
        const QString title = SharedFolder(paths, m_ws.separator()) + QStringLiteral(" (") + files + u')';
        m_page += HtmlPageStart(title, m_options) + QStringLiteral("<header><h1>") + HtmlText(title) +
                  QStringLiteral("</h1></header>\n");
        if (m_ws.treeSelected)
            m_page += QStringLiteral("<pre class=\"tree\">\n") + HtmlText(ListingTree(m_ws, target), HtmlBreaks::Kept) +
                      QStringLiteral("</pre>\n");
        m_namesOnly = !m_ws.contentsSelected;
        if (!m_namesOnly)
            m_page += HtmlContents(entries, m_ws.pathSelected, m_ws.separator());
        m_page += m_namesOnly ? QStringLiteral("<main>\n<ul class=\"names\">\n") : QStringLiteral("<main>\n");
        flush();
    }

    void header(const ExportEntry& entry) {
        const QString id = QStringLiteral("f") + QString::number(entry.index);
        if (m_namesOnly) {
            m_page += QStringLiteral("<li id=\"") + id + QStringLiteral("\">") + HtmlText(entry.displayName) +
                      QStringLiteral("</li>\n");
            return;
        }
        m_page += QStringLiteral("<section class=\"file\" id=\"") + id + QStringLiteral("\">\n<h2>") +
                  HtmlText(entry.displayName) + QStringLiteral("</h2>\n");
        m_entry = entry.index;
        m_bytes = 0;
        m_binary = false;
        m_preOpen = false;
        m_lineOpen = false;
        m_afterReturn = false;
        if (m_highlighted)
            m_highlighted->startEntry(entry.path);
    }

    void chunk(const ExportEntry& entry, const QByteArray& bytes) {
        if (entry.index != m_entry)
            return;
        if (m_bytes == 0 && !bytes.isEmpty())
            m_binary = LooksBinary(QByteArrayView(bytes).first(std::min(bytes.size(), BinaryProbeSize)));
        m_bytes += bytes.size();
        if (m_binary)
            return;
        m_decoder.feed(entry, bytes);
        if (m_page.size() >= FlushChars)
            flush();
    }

    void endContents(const ExportEntry& entry) {
        if (entry.index != m_entry)
            return;
        if (m_binary) {
            m_page +=
                QStringLiteral("<p class=\"note\">") + HtmlText(BinaryFileNote(m_bytes)) + QStringLiteral("</p>\n");
            return;
        }
        m_decoder.finish(entry);
        if (m_highlighted)
            m_highlighted->finishEntry();
        openPre();
        if (m_lineOpen)
            m_page += QStringLiteral("</span>");
        m_page += QStringLiteral("</pre>\n");
    }

    void endEntry() {
        if (!m_namesOnly)
            m_page += QStringLiteral("</section>\n");
        m_entry = 0;
        flush();
    }

    void save() {
        m_page += m_namesOnly ? QStringLiteral("</ul>\n</main>\n") : QStringLiteral("</main>\n");
        m_page += HtmlPageEnd();
        flush();
        FinishTextFile(m_ws.fs, m_target);
    }

private:
    void flush() {
        if (m_page.isEmpty())
            return;
        const QByteArray bytes = m_page.toUtf8();
        m_page.clear();
        // The first write begins the file, the rest go on from it.
        WriteTextToFile(m_ws.fs, bytes, m_target, m_begun ? 2 : 1);
        m_begun = true;
    }

    void openPre() {
        if (std::exchange(m_preOpen, true))
            return;
        // A parser drops the line break right after <pre>: this one, not the file's first.
        m_page += m_options.lineNumbers ? QStringLiteral("<pre class=\"numbered\">\n") : QStringLiteral("<pre>\n");
    }

    void decoded(const QString& text) {
        if (m_highlighted)
            m_highlighted->write(text);
        else
            run(text, HighlightKind::Plain);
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

    Workspace& m_ws;
    HtmlOptions m_options;
    EntryDecoder m_decoder;
    std::unique_ptr<HighlightedContents> m_highlighted;
    QString m_target;
    QString m_page;
    bool m_begun = false;
    bool m_namesOnly = false;
    int m_entry = 0;
    qint64 m_bytes = 0;
    bool m_binary = false;
    bool m_preOpen = false;
    bool m_lineOpen = false;
    bool m_afterReturn = false;
};

} // namespace

ExportFormat HtmlExportFormat(Workspace& ws, HtmlOptions options) {
    auto listing = std::make_shared<HtmlListing>(ws, options);
    ExportFormat format;
    format.filter = QStringLiteral("HTML Files (*.html)|*.html|");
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

void ExportHtml(Workspace& ws, HtmlOptions options) {
    RunExport(ws, HtmlExportFormat(ws, options));
}

} // namespace quillory
