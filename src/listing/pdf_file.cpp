/*
 * Serialises PDF objects into a ReplacingFile off the caller's thread. object and stream build a
 * Job and post it to a HandoffThread, weighted by its bytes. There, write records the object's
 * offset, deflates stream data with one reused zlib stream and puts the bytes through a 1 MiB
 * buffer. finishObjects must come before finish: it waits for the jobs and returns the offsets,
 * and then finish appends the tail and flushes.
 */
#include "listing/pdf_file.h"

#include "platform/app_error.h"
#include "platform/handoff_thread.h"
#include "platform/replacing_file.h"

namespace quillory {

namespace {

constexpr size_t BufferBytes = 1 << 20;
// Bytes waiting for the second thread: enough to ride out a slow page, few enough to keep memory flat.
constexpr qsizetype QueuedBytes = 8 << 20;

AppError CompressionFailure() {
    return AppError(QStringLiteral("Printer error"), AppError::PrinterError);
}

} // namespace

PdfFile::PdfFile(ReplacingFile& file, int compression) : m_file(file) {
    // m_zipOpen is set only after deflateInit succeeds, so the destructor never ends a stream that
    // was never started.
    if (deflateInit(&m_zip, compression) != Z_OK)
        throw CompressionFailure();
    m_zipOpen = true;
    m_buffer.reserve(BufferBytes);
    // The header is put before the thread exists, so it sits at offset 0, ahead of every object.
    put("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    m_thread = std::make_unique<HandoffThread>(QueuedBytes);
}

PdfFile::~PdfFile() {
    m_thread.reset(); // its task may still be writing
    if (m_zipOpen)
        deflateEnd(&m_zip);
}

void PdfFile::object(int number, const PdfValue& value) {
    submit(Job{number, value.bytes(), {}, false, false});
}

void PdfFile::stream(int number, const PdfDictionary& dictionary, std::string data, bool compress) {
    std::string head;
    dictionary.writeEntries(head);
    submit(Job{number, std::move(head), std::move(data), true, compress});
}

void PdfFile::submit(Job job) {
    const size_t bytes = job.head.size() + job.data.size();
    const auto weight = static_cast<qsizetype>(bytes);
    m_thread->post([this, job = std::move(job)] { write(job); }, weight);
}

void PdfFile::write(const Job& job) {
    if (size_t(job.number) >= m_offsets.size())
        m_offsets.resize(size_t(job.number) + 1, 0);
    // The offset is the bytes already in the file plus those waiting in the buffer: 1048576
    // flushed and 300 buffered put the object at 1048876.
    m_offsets[size_t(job.number)] = m_offset + static_cast<long long>(m_buffer.size());
    put(std::to_string(job.number) + " 0 obj\n");
    if (!job.isStream) {
        put(job.head);
        put("\nendobj\n");
        return;
    }
    const std::string* data = &job.data;
    if (job.compress) {
        deflateInto(job.data);
        data = &m_compressed;
    }
    put("<<" + job.head + (job.compress ? " /Filter /FlateDecode" : "") + " /Length " + std::to_string(data->size()) +
        ">>\nstream\n");
    put(data->data(), data->size());
    put("\nendstream\nendobj\n");
}

// A failure leaves the stream unwritten and fails the file, never a stream cut short.
void PdfFile::deflateInto(const std::string& data) {
    if (deflateReset(&m_zip) != Z_OK)
        throw CompressionFailure();
    // deflateBound is the most the data can deflate to, so one Z_FINISH call ends the stream. The
    // unused avail_out is then cut off: a bound of 1100 with 700 left over keeps 400 bytes.
    m_compressed.resize(deflateBound(&m_zip, uLong(data.size())));
    m_zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    m_zip.avail_in = uInt(data.size());
    m_zip.next_out = reinterpret_cast<Bytef*>(m_compressed.data());
    m_zip.avail_out = uInt(m_compressed.size());
    if (deflate(&m_zip, Z_FINISH) != Z_STREAM_END)
        throw CompressionFailure();
    m_compressed.resize(m_compressed.size() - m_zip.avail_out);
}

void PdfFile::put(const char* data, size_t size) {
    if (m_buffer.size() + size > BufferBytes)
        flush();
    // Data longer than the buffer goes straight to the file, after the buffer has been flushed, so
    // the bytes keep their order.
    if (size > BufferBytes) {
        m_file.write(data, qsizetype(size));
        m_offset += static_cast<long long>(size);
        return;
    }
    m_buffer.append(data, size);
}

void PdfFile::flush() {
    if (m_buffer.empty())
        return;
    m_file.write(m_buffer.data(), qsizetype(m_buffer.size()));
    m_offset += static_cast<long long>(m_buffer.size());
    m_buffer.clear();
}

PdfFile::Layout PdfFile::finishObjects() {
    m_thread->finish();
    // This is cleared before deflateEnd, so even when deflateEnd fails, the destructor does not
    // end the stream a second time.
    m_zipOpen = false;
    if (deflateEnd(&m_zip) != Z_OK)
        throw CompressionFailure();
    // The vector is sized to every number reserved; a number never written keeps offset 0 and
    // becomes a free entry.
    m_offsets.resize(size_t(m_nextObject), 0);
    return Layout{m_offsets, m_offset + static_cast<long long>(m_buffer.size())};
}

void PdfFile::finish(const std::string& tail) {
    put(tail);
    flush();
}

} // namespace quillory
