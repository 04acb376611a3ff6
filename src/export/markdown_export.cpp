#include "export/markdown_export.h"

#include "core/entry_list.h"
#include "core/error_trap.h"
#include "export/file_contents.h"
#include "export/listing_contents.h"
#include "export/listing_tree.h"
#include "export/markdown_format.h"
#include "export/text_decoding.h"
#include "platform/file_system.h"
#include "platform/ui.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace quillory {

namespace {

QByteArray TreeEntry(const QString& tree) {
    return MarkdownEntry(TreeHeading, QString(), tree).toUtf8();
}

// One entry's contents as the frame reads them: put aside, and looked at on the way for what the
// code block needs, so that its fence comes from the very bytes it holds.
struct EntryContents {
    qint64 bytes = 0;
    bool binary = false;
    bool failed = false; // could not be put aside: listed empty
    Utf8Validator utf8;
    FenceScanner fences;
    std::unique_ptr<ScratchBuffer> scratch;

    void take(FileSystem& fs, const QByteArray& chunk) {
        if (bytes < BinaryProbeSize && !binary)
            binary = LooksBinary(QByteArrayView(chunk).first(std::min<qint64>(chunk.size(), BinaryProbeSize - bytes)));
        bytes += chunk.size();
        if (binary || failed) {
            scratch.reset();
            return;
        }
        if (chunk.isEmpty())
            return;
        try {
            if (!scratch)
                scratch = fs.makeScratch();
            scratch->append(chunk);
        } catch (...) {
            failed = true;
            scratch.reset();
            throw;
        }
        utf8.feed(chunk);
        fences.feed(chunk);
    }
};

// The writes of one entry, gathered into pieces of about a chunk: the first creates the file for
// the first entry, the rest append.
class EntryOutput {
public:
    EntryOutput(const std::function<void(const QByteArray&, int)>& write, int index)
        : m_write(write), m_index(index), m_sequence(index) {}
    void add(const QString& text) {
        m_pending += text.toUtf8();
        if (m_pending.size() >= ChunkSize)
            flush();
    }
    void flush() {
        if (m_pending.isEmpty())
            return;
        const QByteArray bytes = std::exchange(m_pending, QByteArray());
        m_write(bytes, std::exchange(m_sequence, m_index + 1));
    }

private:
    const std::function<void(const QByteArray&, int)>& m_write;
    int m_index;
    int m_sequence;
    QByteArray m_pending;
};

// The sink of one listing: a file through WriteTextToFile, or a text in memory.
struct MarkdownState {
    MarkdownState(Workspace& workspace, std::function<void(const QByteArray&, int)> sink)
        : ws(workspace), write(std::move(sink)) {}

    Workspace& ws;
    std::function<void(const QByteArray&, int)> write; // bytes, sequence
    int entry = 0;
    QString name;
    QString path;
    bool headingOwed = false; // an entry with contents is written once they have all been seen
    EntryContents contents;
    // A listing begun with a tree: its size, the files it drew and the entries written since, so
    // that a stop can draw it again for the files the listing holds.
    qint64 treeBytes = 0;
    qsizetype treeListed = 0;
    std::vector<int> written;

    // An entry whose contents never came (the options changed meanwhile) still shows its name.
    void settleOwedHeading() {
        if (!std::exchange(headingOwed, false))
            return;
        contents = EntryContents();
        write((MarkdownHeading(name) + QStringLiteral("\n\n")).toUtf8(), entry);
    }

    void writeEntry() {
        headingOwed = false;
        EntryContents seen = std::exchange(contents, EntryContents());
        EntryOutput out(write, entry);
        if (seen.binary) {
            out.add(MarkdownHeading(name) + QStringLiteral("\n\n") + BinaryFileNote(seen.bytes) +
                    QStringLiteral("\n\n"));
            out.flush();
            return;
        }
        const CodeFence fence = seen.failed ? CodeFence() : seen.fences.fence();
        out.add(MarkdownCodeStart(name, fence, LanguageFor(path)));
        CodeBlockText text(fence);
        // Decoded as the whole file reads: UTF-8 when all of it is, windows-1252 otherwise.
        ContentsDecoder decoder([utf8 = seen.utf8.valid()] { return utf8; },
                                [&](const QString& piece) { out.add(text.next(piece)); }, 0);
        try {
            if (seen.scratch) {
                seen.scratch->rewind();
                for (QByteArray bytes; !(bytes = seen.scratch->read(ChunkSize)).isEmpty();)
                    decoder.feed(bytes);
            }
            decoder.finish();
        } catch (...) {
            // Cut short inside a line that, whole, could not close the fence: as it stands it
            // might, so it gets a mark that no closing fence line holds.
            if (text.lineOpen())
                out.add(QStringLiteral("\u2026"));
            out.add(MarkdownCodeEnd(fence, text.last()));
            out.flush();
            throw;
        }
        out.add(MarkdownCodeEnd(fence, text.last()));
        out.flush();
    }
};

ExportFormat formatWith(Workspace& ws, const QString& procedure, const std::shared_ptr<MarkdownState>& state) {
    ExportFormat format;
    format.filter = QStringLiteral("Markdown Files (*.md)|*.md|");
    format.extension = QStringLiteral("md");
    format.procedure = procedure;
    format.entryHeader = [&ws, state](const QString&, const ExportEntry& entry) {
        state->settleOwedHeading();
        state->written.push_back(entry.index);
        state->entry = entry.index;
        state->name = entry.displayName;
        state->path.clear();
        state->contents = EntryContents();
        if (!ws.contentsSelected) {
            state->write(MarkdownNameLine(entry.displayName).toUtf8(), entry.index);
            return;
        }
        state->headingOwed = true;
        state->path = entry.path;
    };
    format.contentsChunk = [&ws, state](const QString&, const ExportEntry& entry, const QByteArray& chunk) {
        if (entry.index == state->entry)
            state->contents.take(ws.fs, chunk);
    };
    format.endOfContents = [state](const QString&, const ExportEntry& entry) {
        if (entry.index == state->entry)
            state->writeEntry();
    };
    return format;
}

} // namespace

ExportFormat MarkdownExportFormat(Workspace& ws, const QString& procedure) {
    auto state = std::make_shared<MarkdownState>(ws, nullptr);
    ExportFormat format = formatWith(ws, procedure, state);
    format.documentStart = [state, &ws](const QString& target) {
        const bool tree = ws.treeSelected;
        // After a tree, the first entry goes on from it rather than begin the file again.
        state->write = [&fs = ws.fs, target, tree](const QByteArray& bytes, int sequence) {
            WriteTextToFile(fs, bytes, target, tree ? sequence + 1 : sequence);
        };
        state->written.clear();
        state->treeBytes = 0;
        if (!tree)
            return;
        const QByteArray start = TreeEntry(ListingTree(ws, target));
        state->treeListed = ListedFileCount(ws, target);
        WriteTextToFile(ws.fs, start, target, 1);
        state->treeBytes = start.size();
    };
    format.save = [&ws, state](const QString& target) {
        state->settleOwedHeading();
        if (state->treeBytes > 0 && static_cast<qsizetype>(state->written.size()) != state->treeListed)
            RewriteDocumentStart(ws.fs, target, state->treeBytes, TreeEntry(ListingTreeOf(ws, state->written)));
        FinishTextFile(ws.fs, target);
    };
    return format;
}

void ExportMarkdown(Workspace& ws) {
    RunExport(ws, MarkdownExportFormat(ws));
}

qint64 EstimatedListingBytes(Workspace& ws) {
    const CodeFence fence;
    qint64 total = 0;
    const int count = ws.combinedList.count();
    for (int i = 1; i <= count; ++i) {
        const QString path = ws.combinedList.text(i);
        const QString name = ws.pathSelected ? path : ExtractFileName(path, ws.pathStyle);
        if (!ws.contentsSelected) {
            total += MarkdownNameLine(name).toUtf8().size();
            continue;
        }
        const QString frame = MarkdownCodeStart(name, fence, LanguageFor(path)) + MarkdownCodeEnd(fence, u'.');
        total += frame.toUtf8().size() + ws.fs.fileSize(path).value_or(0);
    }
    return total;
}

namespace {

// The listing as the export writes it, into memory, with the export's progress and its yields: at
// every entry and between the pieces of a long file.
QByteArray BuildListing(Workspace& ws) {
    QByteArray text;
    // Grown by resize, which reallocates the block where it stands; append would copy the whole
    // text into a new block at each growth, holding it twice for a moment.
    auto grow = [&text](const QByteArray& bytes, int) {
        const qsizetype end = text.size();
        text.resize(end + bytes.size());
        std::memcpy(text.data() + end, bytes.constData(), static_cast<size_t>(bytes.size()));
    };
    auto state = std::make_shared<MarkdownState>(ws, grow);
    const ExportFormat format = formatWith(ws, QString(), state);
    if (ws.treeSelected)
        grow(TreeEntry(ListingTree(ws, QString())), 0);
    for (int i = 1; i <= ws.combinedList.count(); ++i) {
        ws.ui.yield();
        if (i > ws.combinedList.count())
            break;
        const QString path = ws.combinedList.text(i);
        const QString fileName = ExtractFileName(path, ws.pathStyle);
        ws.ui.setProgress(static_cast<double>(i) / ws.combinedList.count() * 100);
        ws.ui.setProgressText(QStringLiteral("Processing: ") + fileName);
        const ExportEntry entry{i, path, ws.pathSelected ? path : fileName};
        format.entryHeader(QString(), entry);
        if (!ws.contentsSelected)
            continue;
        try {
            ChunkReader reader(ws.fs, path);
            QByteArray chunk;
            for (bool more = reader.next(chunk); more;) {
                format.contentsChunk(QString(), entry, chunk);
                if ((more = reader.next(chunk)))
                    ws.ui.yield();
            }
        } catch (const std::exception&) {
        }
        try {
            format.endOfContents(QString(), entry);
        } catch (const std::exception&) {
            // Contents that could not be read back are listed as far as they came.
        }
    }
    state->settleOwedHeading();
    return text;
}

} // namespace

void CopyListing(Workspace& ws, ListingClipboard clipboard) {
    ws.walkCombinedList([&ws, clipboard = std::move(clipboard)] {
        Trap trap(ws.errorBox(), ErrorLocation(QStringLiteral("Form1"), QStringLiteral("mnuCopyListing_Click")));
        Ui& ui = ws.ui;
        if (trap.when(100, [&] { return ws.combinedList.count() == 0; })) {
            trap(102, [&] {
                ui.messageBox(QStringLiteral("No files added."), ws.appTitle, Ui::Buttons::Ok, Ui::Icon::None);
            });
            return;
        }
        const qint64 estimate = trap.value(104, qint64(0), [&] { return EstimatedListingBytes(ws); });
        if (estimate > CopyListingQuestionBytes) {
            Ui::Answer answer = Ui::Answer::No;
            trap(106, [&] {
                answer = ui.messageBox(QStringLiteral("The listing holds %1 MB. Copy it to the clipboard all the same?")
                                           .arg(static_cast<double>(estimate) / (1024 * 1024), 0, 'f', 1),
                                       ws.appTitle, Ui::Buttons::YesNo, Ui::Icon::None);
            });
            if (answer != Ui::Answer::Yes)
                return;
        }
        const bool othersBusy = ws.busy();
        trap(108, [&] { ui.setPointer(Ui::Hourglass); });
        trap(110, [&] { clipboard.releaseEarlier(); });
        std::optional<QByteArray> listing;
        trap(112, [&] { listing = BuildListing(ws); });
        trap(114, [&] { ui.setProgress(0); });
        trap(116, [&] { ui.setProgressText(QStringLiteral("Progress Bar")); });
        // Handed over whole, never copied: the clipboard keeps this one text.
        if (listing)
            trap(118, [&] { clipboard.put(std::move(*listing)); });
        trap(120, [&] { ws.leaveBusyState(othersBusy); });
    });
}

} // namespace quillory
