#pragma once

#include "export/export_entry.h"
#include "platform/utf8.h"

#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>

namespace quillory {

class FileSystem;

/// Whether a whole file is UTF-8, read in chunks; throws AppError when it cannot be read.
bool IsWholeFileUtf8(FileSystem& fs, const QString& path);

/// Turns the chunks of one file into text: UTF-8 when the whole file is UTF-8, otherwise
/// windows-1252. One piece of text comes out for every chunk fed, in order; a character split
/// between two chunks comes out whole in the second. Small files are decided from their own
/// chunks; for a larger one `wholeFileIsUtf8` is asked once, so at most `holdLimit` bytes are held.
class ContentsDecoder {
public:
    using Emit = std::function<void(const QString&)>;
    static constexpr qsizetype DefaultHoldLimit = 1 << 20;

    ContentsDecoder(std::function<bool()> wholeFileIsUtf8, Emit output, qsizetype holdLimit = DefaultHoldLimit);
    void feed(const QByteArray& chunk);
    /// The end of the file: whatever is held comes out.
    void finish();

private:
    void decide(bool utf8);
    QString decode(const QByteArray& chunk);

    std::function<bool()> m_wholeFileIsUtf8;
    Emit m_emit;
    qsizetype m_holdLimit;
    Utf8Validator m_validator;
    QList<QByteArray> m_held;
    qsizetype m_heldBytes = 0;
    std::unique_ptr<QStringDecoder> m_decoder; // set once decided
};

/// The decoders of one export's entries, one after the other: the chunks of an entry are fed under
/// it, and a new entry starts a new file. A file whose chunks are too many to hold is read through
/// `fs` once to tell whether all of it is UTF-8.
class EntryDecoder {
public:
    EntryDecoder(FileSystem& fs, ContentsDecoder::Emit output);
    void feed(const ExportEntry& entry, const QByteArray& chunk);
    /// The end of the entry's contents.
    void finish(const ExportEntry& entry);

private:
    ContentsDecoder& decoderFor(const ExportEntry& entry);

    FileSystem& m_fs;
    ContentsDecoder::Emit m_emit;
    int m_index = 0;
    std::unique_ptr<ContentsDecoder> m_decoder;
};

/// A whole chunk list decoded at once (see ContentsDecoder).
QStringList DecodeChunks(const QList<QByteArray>& chunks);

} // namespace quillory
