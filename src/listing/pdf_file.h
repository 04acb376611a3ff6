#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

#include <QString>

namespace quillory {

class ReplacingFile;

/// The objects of a PDF file written in order as they are made, and the cross-reference table at
/// the end. Page streams are compressed and written by a second thread while the next page is laid
/// out; the first failure to write is kept and thrown on the laying-out thread at its next call.
class PdfFile {
public:
    explicit PdfFile(ReplacingFile& file);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    /// A number for an object to be written later.
    int reserve() { return m_nextObject++; }
    /// Object `number` with `body`, a dictionary or any other value.
    void object(int number, std::string body);
    /// Object `number`, a stream of `data` with `dictionary` entries (without the brackets), which
    /// is compressed when `compress`.
    void stream(int number, std::string dictionary, std::string data, bool compress = true);
    /// Waits for the second thread and writes the table and trailer with `root` as the catalog and
    /// `info` as the document's information (0: none). Throws AppError when the file could not be written.
    void finish(int root, int info);

private:
    struct Job {
        int number = 0;
        std::string dictionary; // for a stream; the whole body otherwise
        std::string data;
        bool isStream = false;
        bool compress = false;
    };
    void submit(Job job);
    void work();
    void write(const Job& job);
    void put(const char* data, size_t size);
    void put(const std::string& text) { put(text.data(), text.size()); }
    void flush();
    void rethrow();
    void stopWorker();

    ReplacingFile& m_file;
    int m_nextObject = 1;
    // Written by the second thread while it runs, by the caller's after.
    std::vector<long long> m_offsets{0};
    long long m_offset = 0;
    std::string m_buffer;
    z_stream m_zip{};
    std::string m_compressed;
    std::exception_ptr m_failure;

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    bool m_closing = false;
    bool m_failed = false; // m_failure is set; read under the lock
    std::thread m_worker;
};

/// A number as a PDF operand: at most two decimals, no trailing zeros.
std::string PdfNumber(double value);

/// Text as a PDF text string: UTF-16 with its byte order mark, in hexadecimal.
std::string PdfTextString(const QString& text);

} // namespace quillory
