#include "export/markdown_export.h"

#include "core/entry_list.h"
#include "export/file_contents.h"
#include "export/listing_contents.h"
#include "export/markdown_format.h"
#include "export/text_decoding.h"

namespace {

// What the opening of a code block needs before the first byte of the file is written: a fence no
// line inside can close, and a binary file gets a note instead.
struct FileLook {
    CodeFence fence;
    bool binary = false;
    qint64 bytes = 0;
};

FileLook lookAtFile(FileSystem& fs, const QString& path) {
    FileLook look;
    FenceScanner fences;
    try {
        ChunkReader reader(fs, path);
        QByteArray chunk;
        while (reader.next(chunk)) {
            if (look.bytes == 0 && !chunk.isEmpty())
                look.binary = LooksBinary(QByteArrayView(chunk).first(std::min(chunk.size(), BinaryProbeSize)));
            look.bytes += chunk.size();
            if (!look.binary)
                fences.feed(QByteArrayView(chunk));
        }
    } catch (const std::exception&) {
        // Unreadable: the read of the contents that follows reports it.
    }
    look.fence = fences.fence();
    return look;
}

// The sink of one listing: a file through WriteTextToFile, or a text in memory.
struct MarkdownState {
    MarkdownState(Workspace& ws, std::function<void(const QByteArray&, int)> write)
        : ws(ws), write(std::move(write)),
          decoder([&ws](int i) { return IsWholeFileUtf8(ws.fs, ws.combinedList.text(i)); },
                  [this](const QString& text) { this->write(this->text.next(text).toUtf8(), entry + 1); }) {}

    Workspace& ws;
    std::function<void(const QByteArray&, int)> write; // bytes, sequence
    EntryDecoder decoder;
    int entry = 0;
    FileLook look;
    CodeBlockText text{CodeFence()};
};

ExportFormat formatWith(Workspace& ws, const QString& procedure, std::shared_ptr<MarkdownState> state) {
    ExportFormat format;
    format.filter = QStringLiteral("Markdown Files (*.md)|*.md|");
    format.procedure = procedure;
    format.entryHeader = [&ws, state](const QString&, int i, const QString& name) {
        state->entry = i;
        if (!ws.contentsSelected) {
            state->write(MarkdownNameLine(name).toUtf8(), i);
            return;
        }
        const QString path = ws.combinedList.text(i);
        state->look = lookAtFile(ws.fs, path);
        state->text = CodeBlockText(state->look.fence);
        const QString start = state->look.binary ? MarkdownHeading(name) + QStringLiteral("\n\n")
                                                 : MarkdownCodeStart(name, state->look.fence, LanguageFor(path));
        state->write(start.toUtf8(), i);
    };
    format.contentsChunk = [state](const QString&, int i, const QByteArray& chunk) {
        if (!state->look.binary)
            state->decoder.feed(i, chunk);
    };
    format.endOfContents = [state](const QString&, int i) {
        if (state->look.binary) {
            state->write((BinaryFileNote(state->look.bytes) + QStringLiteral("\n\n")).toUtf8(), i + 1);
            return;
        }
        state->decoder.finish(i);
        state->write(MarkdownCodeEnd(state->look.fence, state->text.last()).toUtf8(), i + 1);
    };
    return format;
}

} // namespace

ExportFormat MarkdownExportFormat(Workspace& ws, const QString& procedure) {
    FileSystem& fs = ws.fs;
    auto state = std::make_shared<MarkdownState>(ws, nullptr);
    ExportFormat format = formatWith(ws, procedure, state);
    format.documentStart = [state, &fs](const QString& target) {
        state->write = [&fs, target](const QByteArray& bytes, int sequence) {
            WriteTextToFile(fs, bytes, target, sequence);
        };
    };
    format.save = [&fs](const QString& target) { FinishTextFile(fs, target); };
    return format;
}

void ExportMarkdown(Workspace& ws) {
    RunExport(ws, MarkdownExportFormat(ws));
}

QString MarkdownListing(Workspace& ws) {
    QByteArray text;
    auto state = std::make_shared<MarkdownState>(ws, [&text](const QByteArray& bytes, int) { text += bytes; });
    const ExportFormat format = formatWith(ws, QString(), state);
    const int count = ws.combinedList.count();
    for (int i = 1; i <= count; ++i) {
        const QString path = ws.combinedList.text(i);
        format.entryHeader(QString(), i, ws.pathSelected ? path : ExtractFileName(path, ws.pathStyle));
        if (!ws.contentsSelected)
            continue;
        try {
            ChunkReader reader(ws.fs, path);
            QByteArray chunk;
            while (reader.next(chunk))
                format.contentsChunk(QString(), i, chunk);
        } catch (const std::exception&) {
        }
        format.endOfContents(QString(), i);
    }
    return QString::fromUtf8(text);
}
