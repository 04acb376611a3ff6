#include "listing/pdf_file.h"

#include "platform/replacing_file.h"

#include <charconv>
#include <cstdio>

namespace quillory {

namespace {

constexpr size_t BufferBytes = 1 << 20;
// Pages waiting for the second thread: enough to ride out a slow page, few enough to keep memory flat.
constexpr size_t QueuedPages = 8;
constexpr int CompressionLevel = 6;

} // namespace

std::string PdfNumber(double value) {
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    char* end = result.ptr;
    while (end - text > 1 && end[-1] == '0')
        --end;
    if (end[-1] == '.')
        --end;
    std::string number(text, end);
    return number == "-0" ? std::string("0") : number;
}

std::string PdfTextString(const QString& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex = "<FEFF";
    hex.reserve(size_t(text.size()) * 4 + 6);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4)
            hex += digits[(unit >> shift) & 0xF];
    }
    return hex + '>';
}

PdfFile::PdfFile(ReplacingFile& file) : m_file(file) {
    deflateInit(&m_zip, CompressionLevel);
    m_buffer.reserve(BufferBytes);
    put("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    m_worker = std::thread([this] { work(); });
}

PdfFile::~PdfFile() {
    stopWorker();
    deflateEnd(&m_zip);
}

void PdfFile::stopWorker() {
    if (!m_worker.joinable())
        return;
    {
        const std::lock_guard lock(m_lock);
        m_closing = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

void PdfFile::object(int number, std::string body) {
    submit(Job{number, std::move(body), {}, false, false});
}

void PdfFile::stream(int number, std::string dictionary, std::string data, bool compress) {
    submit(Job{number, std::move(dictionary), std::move(data), true, compress});
}

void PdfFile::submit(Job job) {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_queue.size() < QueuedPages || m_failed; });
    if (m_failed) {
        lock.unlock();
        rethrow();
    }
    m_queue.push_back(std::move(job));
    lock.unlock();
    m_changed.notify_all();
}

void PdfFile::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_lock);
            m_changed.wait(lock, [this] { return !m_queue.empty() || m_closing; });
            if (m_queue.empty())
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_changed.notify_all();
        try {
            write(job);
        } catch (...) {
            const std::lock_guard lock(m_lock);
            m_failure = std::current_exception();
            m_failed = true;
            m_queue.clear();
            m_closing = true;
        }
        if (m_failed) {
            m_changed.notify_all();
            return;
        }
    }
}

void PdfFile::write(const Job& job) {
    if (size_t(job.number) >= m_offsets.size())
        m_offsets.resize(size_t(job.number) + 1, 0);
    m_offsets[size_t(job.number)] = m_offset + static_cast<long long>(m_buffer.size());
    put(std::to_string(job.number) + " 0 obj\n");
    if (!job.isStream) {
        put(job.dictionary);
        put("\nendobj\n");
        return;
    }
    const std::string* data = &job.data;
    if (job.compress) {
        deflateReset(&m_zip);
        m_compressed.resize(deflateBound(&m_zip, uLong(job.data.size())));
        m_zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(job.data.data()));
        m_zip.avail_in = uInt(job.data.size());
        m_zip.next_out = reinterpret_cast<Bytef*>(m_compressed.data());
        m_zip.avail_out = uInt(m_compressed.size());
        deflate(&m_zip, Z_FINISH);
        m_compressed.resize(m_compressed.size() - m_zip.avail_out);
        data = &m_compressed;
    }
    put("<<" + job.dictionary + (job.compress ? " /Filter /FlateDecode" : "") + " /Length " +
        std::to_string(data->size()) + ">>\nstream\n");
    put(data->data(), data->size());
    put("\nendstream\nendobj\n");
}

void PdfFile::put(const char* data, size_t size) {
    if (m_buffer.size() + size > BufferBytes)
        flush();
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

void PdfFile::rethrow() {
    std::rethrow_exception(m_failure);
}

void PdfFile::finish(int root, int info) {
    stopWorker();
    if (m_failed)
        rethrow();
    const long long tableAt = m_offset + static_cast<long long>(m_buffer.size());
    m_offsets.resize(size_t(m_nextObject), 0);
    put("xref\n0 " + std::to_string(m_nextObject) + "\n0000000000 65535 f \n");
    char entry[24];
    for (size_t i = 1; i < m_offsets.size(); ++i) {
        // An object reserved and never written is free, so readers do not look for it.
        if (m_offsets[i])
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", m_offsets[i]);
        else
            std::snprintf(entry, sizeof entry, "0000000000 65535 f \n");
        put(entry, 20);
    }
    put("trailer\n<</Size " + std::to_string(m_nextObject) + " /Root " + std::to_string(root) + " 0 R" +
        (info ? " /Info " + std::to_string(info) + " 0 R" : std::string()) + ">>\nstartxref\n" +
        std::to_string(tableAt) + "\n%%EOF\n");
    flush();
}

} // namespace quillory
