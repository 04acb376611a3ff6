#include "export/text_decoding.h"

#include "export/file_contents.h"
#include "platform/app_error.h"

#include <limits>

namespace quillory {

bool IsWholeFileUtf8(FileSystem& fs, const QString& path) {
    ChunkReader reader(fs, path);
    Utf8Validator validator;
    QByteArray chunk;
    while (validator.validSoFar() && reader.next(chunk))
        validator.feed(chunk);
    return validator.valid();
}

ContentsDecoder::ContentsDecoder(std::function<bool()> wholeFileIsUtf8, Emit output, qsizetype holdLimit)
    : m_wholeFileIsUtf8(std::move(wholeFileIsUtf8)), m_emit(std::move(output)), m_holdLimit(holdLimit) {}

void ContentsDecoder::feed(const QByteArray& chunk) {
    if (m_decoder) {
        m_emit(decode(chunk));
        return;
    }
    m_validator.feed(chunk);
    m_held.append(chunk);
    m_heldBytes += chunk.size();
    if (!m_validator.validSoFar()) {
        decide(false);
    } else if (m_heldBytes > m_holdLimit) {
        // Too much to hold until the end: look at the whole file once. If it cannot be read
        // again, what was seen so far decides.
        bool utf8 = true;
        try {
            utf8 = m_wholeFileIsUtf8 ? m_wholeFileIsUtf8() : true;
        } catch (const std::exception&) {
        }
        decide(utf8);
    }
}

void ContentsDecoder::finish() {
    if (!m_decoder)
        decide(m_validator.valid());
}

void ContentsDecoder::decide(bool utf8) {
    // A byte-order mark is text like any other here, as in the text export.
    m_decoder = utf8 ? std::make_unique<QStringDecoder>(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom)
                     : std::make_unique<QStringDecoder>("windows-1252");
    const QList<QByteArray> held = std::move(m_held);
    m_held.clear();
    m_heldBytes = 0;
    for (const QByteArray& chunk : held)
        m_emit(decode(chunk));
}

QString ContentsDecoder::decode(const QByteArray& chunk) {
    return m_decoder->decode(chunk);
}

QStringList DecodeChunks(const QList<QByteArray>& chunks) {
    QStringList texts;
    ContentsDecoder decoder(
        nullptr, [&](const QString& text) { texts.append(text); }, std::numeric_limits<qsizetype>::max());
    for (const QByteArray& chunk : chunks)
        decoder.feed(chunk);
    decoder.finish();
    return texts;
}

EntryDecoder::EntryDecoder(FileSystem& fs, ContentsDecoder::Emit output) : m_fs(fs), m_emit(std::move(output)) {}

ContentsDecoder& EntryDecoder::decoderFor(const ExportEntry& entry) {
    if (!m_decoder || m_index != entry.index) {
        m_index = entry.index;
        m_decoder =
            std::make_unique<ContentsDecoder>([&fs = m_fs, path = entry.path] { return IsWholeFileUtf8(fs, path); },
                                              [this](const QString& text) { m_emit(text); });
    }
    return *m_decoder;
}

void EntryDecoder::feed(const ExportEntry& entry, const QByteArray& chunk) {
    decoderFor(entry).feed(chunk);
}

void EntryDecoder::finish(const ExportEntry& entry) {
    // An entry whose file could not be read has no decoder of its own and contributes nothing.
    if (!m_decoder || m_index != entry.index)
        return;
    auto decoder = std::move(m_decoder);
    decoder->finish();
}

} // namespace quillory
