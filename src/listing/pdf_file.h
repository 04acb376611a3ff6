#pragma once

#include "listing/pdf_object.h"

#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

namespace quillory {

class HandoffThread;
class ReplacingFile;

/// The objects of a PDF file written in order as they are made. Streams are compressed and written
/// by a second thread while the next page is laid out; the first failure to write is kept and
/// thrown on the laying-out thread at its next call.
class PdfFile {
public:
    /// Throws AppError when the compressor cannot start (`compression`: a zlib level).
    explicit PdfFile(ReplacingFile& file, int compression = 6);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    /// A number for an object to be written later.
    int reserve() { return m_nextObject++; }
    /// Object `number` with `value`.
    void object(int number, const PdfValue& value);
    /// Object `number`, a stream of `data` with `dictionary`'s entries, compressed when `compress`.
    void stream(int number, const PdfDictionary& dictionary, std::string data, bool compress = true);

    /// Where each object starts, by number (0: reserved and never written), and where the bytes
    /// after the last one start.
    struct Layout {
        std::vector<long long> offsets;
        long long end = 0;
    };
    /// Waits for every object to be written. Throws AppError when one could not be.
    Layout finishObjects();
    /// Writes `tail` after the objects and everything still held to the file.
    void finish(const std::string& tail);

private:
    struct Job {
        int number = 0;
        std::string head; // the dictionary of a stream; the whole body otherwise
        std::string data;
        bool isStream = false;
        bool compress = false;
    };
    void submit(Job job);
    void write(const Job& job);
    void deflateInto(const std::string& data);
    void put(const char* data, size_t size);
    void put(const std::string& text) { put(text.data(), text.size()); }
    void flush();

    ReplacingFile& m_file;
    int m_nextObject = 1;
    // Used by the second thread's tasks while it runs, by the caller's after.
    std::vector<long long> m_offsets{0};
    long long m_offset = 0;
    std::string m_buffer;
    z_stream m_zip{};
    bool m_zipOpen = false;
    std::string m_compressed;
    std::unique_ptr<HandoffThread> m_thread;
};

} // namespace quillory
