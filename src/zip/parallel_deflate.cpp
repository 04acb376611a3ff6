#include "zip/parallel_deflate.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>
#include <zlib.h>

namespace quillory {

namespace {

// A fresh start for every block keeps the blocks independent of each other, so they can be
// deflated in any order; `flush` is Z_SYNC_FLUSH for all but the last, which is Z_FINISH.
int DeflateBlock(z_stream& stream, QByteArrayView input, int flush, DeflatedBlock& out) {
    const auto* in = reinterpret_cast<const Bytef*>(input.data());
    out.crc = static_cast<quint32>(crc32_z(0, in, static_cast<z_size_t>(input.size())));
    out.length = input.size();
    if (deflateReset(&stream) != Z_OK)
        return Z_STREAM_ERROR;
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = 0;
    qsizetype read = 0;
    // deflateBound covers the whole block; a sync flush adds a few bytes more.
    out.data.resize(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(input.size()))) + 64);
    qsizetype written = 0;
    for (;;) {
        if (stream.avail_in == 0 && read < input.size()) {
            // zlib counts in 32 bits.
            stream.avail_in = static_cast<uInt>(std::min<qsizetype>(input.size() - read, 1 << 30));
            read += stream.avail_in;
        }
        if (written == out.data.size())
            out.data.resize(out.data.size() + (1 << 16));
        stream.next_out = reinterpret_cast<Bytef*>(out.data.data()) + written;
        stream.avail_out = static_cast<uInt>(std::min<qsizetype>(out.data.size() - written, 1 << 30));
        const int result = deflate(&stream, read < input.size() ? Z_NO_FLUSH : flush);
        written = reinterpret_cast<char*>(stream.next_out) - out.data.data();
        if (result == Z_STREAM_ERROR)
            return result;
        if (read < input.size() || stream.avail_in > 0)
            continue;
        if (flush == Z_FINISH ? result == Z_STREAM_END : stream.avail_out > 0)
            break;
    }
    out.data.resize(written);
    out.data.squeeze(); // the blocks are kept until the save: only their deflated bytes
    return Z_OK;
}

void ThrowFor(int result) {
    if (result == Z_MEM_ERROR)
        throw std::bad_alloc();
    if (result != Z_OK)
        throw std::runtime_error("deflate failed");
}

class Deflater {
public:
    Deflater() : opened(deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY)) {}
    ~Deflater() {
        if (opened == Z_OK)
            deflateEnd(&stream);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    int deflate(QByteArrayView input, int flush, DeflatedBlock& out) {
        if (opened != Z_OK)
            return opened;
        try {
            return DeflateBlock(stream, input, flush, out);
        } catch (const std::bad_alloc&) {
            return Z_MEM_ERROR;
        }
    }

private:
    z_stream stream{};
    int opened;
};

} // namespace

struct ParallelDeflate::Shared {
    struct Job {
        QByteArray input;
        DeflatedBlock output;
        int result = Z_OK;
        bool done = false;
    };

    void work() {
        Deflater deflater;
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stop || !queue.empty(); });
                if (stop)
                    return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            job->result = deflater.deflate(job->input, Z_SYNC_FLUSH, job->output);
            {
                const std::lock_guard lock(mutex);
                // The input's room goes to the next block instead of back to the system.
                if (spare.size() < workers.size() + 1) {
                    job->input.resize(0);
                    spare.push_back(std::move(job->input));
                }
                job->input = QByteArray();
                job->done = true;
                --undone;
            }
            finished.notify_all();
        }
    }

    void end() {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        for (std::thread& worker : workers)
            worker.join();
        workers.clear();
    }

    mutable std::mutex mutex;
    std::condition_variable wake;             // a block to deflate, or the end
    std::condition_variable finished;         // a block deflated
    std::deque<std::shared_ptr<Job>> queue;   // waiting for a worker
    std::deque<std::shared_ptr<Job>> inOrder; // added, not taken yet
    std::vector<QByteArray> spare;
    std::size_t undone = 0;
    bool stop = false;
    std::vector<std::thread> workers;
};

ParallelDeflate::ParallelDeflate() : m_shared(std::make_unique<Shared>()) {
    Shared& s = *m_shared;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    s.workers.reserve(threads);
    s.spare.reserve(threads + 1); // a worker never allocates to give a buffer back
    try {
        for (unsigned i = 0; i < threads; ++i)
            s.workers.emplace_back([&s] { s.work(); });
    } catch (...) {
        s.end();
        throw;
    }
}

ParallelDeflate::~ParallelDeflate() {
    m_shared->end();
}

void ParallelDeflate::add(QByteArray& block) {
    Shared& s = *m_shared;
    auto job = std::make_shared<Shared::Job>();
    job->input = std::move(block);
    block = QByteArray();
    {
        std::unique_lock lock(s.mutex);
        s.finished.wait(lock, [&] { return s.undone < s.workers.size() + 2; });
        // Queued for a worker first: a job that could not be put in order is deflated and dropped,
        // never waited for.
        s.queue.push_back(job);
        s.inOrder.push_back(std::move(job));
        ++s.undone;
        if (!s.spare.empty()) {
            block = std::move(s.spare.back());
            s.spare.pop_back();
        }
    }
    s.wake.notify_one();
}

qsizetype ParallelDeflate::pending() const {
    const std::lock_guard lock(m_shared->mutex);
    return static_cast<qsizetype>(m_shared->inOrder.size());
}

DeflatedBlock ParallelDeflate::take() {
    Shared& s = *m_shared;
    std::shared_ptr<Shared::Job> job;
    {
        std::unique_lock lock(s.mutex);
        if (s.inOrder.empty())
            throw std::logic_error("no block to take");
        s.finished.wait(lock, [&] { return s.inOrder.front()->done; });
        job = s.inOrder.front();
        // A block that failed stays first, so every later take fails too: the stream would have a
        // hole where it was.
        if (job->result == Z_OK)
            s.inOrder.pop_front();
    }
    ThrowFor(job->result);
    return std::move(job->output);
}

DeflatedBlock DeflateLastBlock(QByteArrayView data) {
    Deflater deflater;
    DeflatedBlock block;
    ThrowFor(deflater.deflate(data, Z_FINISH, block));
    return block;
}

quint32 CombineCrc(quint32 first, quint32 second, qint64 secondLength) {
    return static_cast<quint32>(crc32_combine64(first, second, static_cast<z_off64_t>(secondLength)));
}

} // namespace quillory
