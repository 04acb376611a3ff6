#include "platform/zip_package.h"

#include "platform/file_names.h"
#include "platform/output_file.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <zip.h>
#include <zlib.h>

namespace {

// Deflates a streamed part on worker threads, a piece of about a mebibyte each, and hands the
// pieces back in order. Each piece starts afresh and all but the last end on a byte boundary
// (a sync flush), so one after another they make a single deflate stream; their checksums are
// combined in order.
class ParallelDeflate {
public:
    explicit ParallelDeflate(ZipPartSource& source) : m_source(source) {
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        m_workers.reserve(threads);
        try {
            for (unsigned i = 0; i < threads; ++i)
                m_workers.emplace_back([this] { work(); });
        } catch (...) {
            stop();
            throw;
        }
    }
    ~ParallelDeflate() { stop(); }
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    /// The next deflated bytes, valid until the next call; empty after the last. Returns false
    /// when deflating failed, with the zlib result in `failure`.
    bool next(QByteArrayView& out) {
        m_current.reset();
        while (m_inOrder.size() < m_workers.size() + 2 && !m_readAll)
            queuePiece();
        if (m_inOrder.empty()) {
            out = {};
            return true;
        }
        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [&] { return m_inOrder.front()->done; });
        m_current = std::move(m_inOrder.front());
        m_inOrder.pop_front();
        lock.unlock();
        if (m_current->result != Z_OK) {
            failure = m_current->result;
            return false;
        }
        m_crc = crc32_combine(m_crc, m_current->crc, static_cast<z_off_t>(m_current->length));
        m_size += m_current->length;
        out = m_current->output;
        return true;
    }
    /// The checksum and size of what was deflated so far.
    quint32 crc() const { return static_cast<quint32>(m_crc); }
    qint64 size() const { return m_size; }

    int failure = Z_OK;

private:
    static constexpr qsizetype PieceSize = 1 << 20;

    void stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }

    struct Piece {
        QByteArray input;
        qsizetype length = 0;
        QByteArray output;
        uLong crc = 0;
        bool last = false;
        bool done = false;
        int result = Z_OK;
    };

    void queuePiece() {
        auto piece = std::make_shared<Piece>();
        piece->input.reserve(PieceSize + (1 << 18));
        while (piece->input.size() < PieceSize) {
            const QByteArrayView block = m_source.next();
            if (block.isEmpty()) {
                m_readAll = piece->last = true;
                break;
            }
            piece->input.append(block);
        }
        {
            const std::lock_guard lock(m_mutex);
            m_inOrder.push_back(piece);
            m_queue.push_back(std::move(piece));
        }
        m_wake.notify_one();
    }

    void work() {
        z_stream stream{};
        const int opened = deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        for (;;) {
            std::shared_ptr<Piece> piece;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
                if (m_stop)
                    break;
                piece = std::move(m_queue.front());
                m_queue.pop_front();
            }
            piece->result = opened == Z_OK ? deflatePiece(stream, *piece) : opened;
            {
                const std::lock_guard lock(m_mutex);
                piece->done = true;
            }
            m_finished.notify_all();
        }
        if (opened == Z_OK)
            deflateEnd(&stream);
    }

    static int deflatePiece(z_stream& stream, Piece& piece) {
        try {
            const auto* input = reinterpret_cast<const Bytef*>(piece.input.constData());
            const auto length = static_cast<uInt>(piece.input.size());
            piece.crc = crc32(0, input, length);
            if (deflateReset(&stream) != Z_OK)
                return Z_STREAM_ERROR;
            stream.next_in = const_cast<Bytef*>(input);
            stream.avail_in = length;
            piece.output.resize(static_cast<qsizetype>(deflateBound(&stream, length)) + 64);
            qsizetype written = 0;
            const int flush = piece.last ? Z_FINISH : Z_SYNC_FLUSH;
            for (;;) {
                if (written == piece.output.size())
                    piece.output.resize(piece.output.size() + (1 << 16));
                stream.next_out = reinterpret_cast<Bytef*>(piece.output.data()) + written;
                stream.avail_out = static_cast<uInt>(piece.output.size() - written);
                const int result = deflate(&stream, flush);
                written = piece.output.size() - stream.avail_out;
                if (result == Z_STREAM_ERROR)
                    return result;
                if (piece.last ? result == Z_STREAM_END : stream.avail_in == 0 && stream.avail_out > 0)
                    break;
            }
            piece.output.resize(written);
            piece.length = piece.input.size();
            piece.input = QByteArray(); // only the deflated bytes wait for their turn
            return Z_OK;
        } catch (const std::bad_alloc&) {
            return Z_MEM_ERROR;
        }
    }

    ZipPartSource& m_source;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;               // a piece to deflate, or the end
    std::condition_variable m_finished;           // a piece deflated
    std::deque<std::shared_ptr<Piece>> m_queue;   // waiting for a worker
    std::deque<std::shared_ptr<Piece>> m_inOrder; // queued or deflated, not yet handed back
    std::shared_ptr<Piece> m_current;
    bool m_stop = false;
    bool m_readAll = false;
    uLong m_crc = crc32(0, nullptr, 0);
    qint64 m_size = 0;
};

} // namespace

// What the zip reads a streamed part through: it asks for the bytes when the package closes.
struct ZipPackage::Stream {
    explicit Stream(ZipPartSource& source) : source(source) { zip_error_init(&error); }
    ~Stream() { zip_error_fini(&error); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        return static_cast<Stream*>(self)->handle(data, length, command);
    }

    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        // Nothing may be thrown through libzip: a failure becomes its error code.
        try {
            switch (command) {
            case ZIP_SOURCE_OPEN:
                source.rewind();
                block = {};
                ended = false;
                deflater.reset(); // its workers end before the next one reads the source
                deflater = std::make_unique<ParallelDeflate>(source);
                return 0;
            case ZIP_SOURCE_READ:
                return read(static_cast<char*>(data), length);
            case ZIP_SOURCE_CLOSE:
            case ZIP_SOURCE_FREE:
                deflater.reset();
                return 0;
            case ZIP_SOURCE_STAT: {
                zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error);
                if (!st)
                    return -1;
                // The data comes deflated, so the zip copies it as it is; the checksum is known
                // once it has all been read.
                zip_stat_init(st);
                st->size = static_cast<zip_uint64_t>(source.size());
                st->comp_method = ZIP_CM_DEFLATE;
                st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD;
                if (ended) {
                    st->crc = crc;
                    st->valid |= ZIP_STAT_CRC;
                }
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&error, data, length);
            case ZIP_SOURCE_SUPPORTS:
                return ZIP_SOURCE_SUPPORTS_READABLE;
            default:
                zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
            }
        } catch (const std::bad_alloc&) {
            zip_error_set(&error, ZIP_ER_MEMORY, 0);
        } catch (...) {
            zip_error_set(&error, ZIP_ER_INTERNAL, 0);
        }
        return -1;
    }

    zip_int64_t read(char* out, zip_uint64_t length) {
        zip_uint64_t filled = 0;
        while (filled < length && !ended) {
            if (block.isEmpty()) {
                if (!deflater || !deflater->next(block)) {
                    zip_error_set(&error, ZIP_ER_ZLIB, deflater ? deflater->failure : Z_STREAM_ERROR);
                    return -1;
                }
                if (block.isEmpty()) {
                    ended = true;
                    crc = deflater->crc();
                    // The size given before the data decides the zip's headers, so it must be the real one.
                    Q_ASSERT(deflater->size() == source.size());
                    break;
                }
            }
            const zip_uint64_t n = std::min(length - filled, static_cast<zip_uint64_t>(block.size()));
            std::memcpy(out + filled, block.data(), n);
            block = block.sliced(static_cast<qsizetype>(n));
            filled += n;
        }
        return static_cast<zip_int64_t>(filled);
    }

    ZipPartSource& source;
    std::unique_ptr<ParallelDeflate> deflater;
    QByteArrayView block;
    bool ended = false;
    zip_uint32_t crc = 0;
    zip_error_t error;
};

ZipPackage::ZipPackage(const QString& path) : m_path(path) {
    int code = 0;
    m_zip = zip_open(EncodeFileName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const AppError failure = zip_error_system_type(&error) == ZIP_ET_SYS
                                     ? WriteFailure(path, zip_error_code_system(&error))
                                     : SaveFailure(path, QString::fromLocal8Bit(zip_error_strerror(&error)));
        zip_error_fini(&error);
        throw failure;
    }
}

ZipPackage::~ZipPackage() {
    if (m_zip)
        zip_discard(m_zip);
}

void ZipPackage::addPart(const char* name, const std::vector<QByteArrayView>& pieces) {
    std::vector<zip_buffer_fragment_t> fragments;
    fragments.reserve(pieces.size());
    for (QByteArrayView piece : pieces)
        fragments.push_back(
            {reinterpret_cast<zip_uint8_t*>(const_cast<char*>(piece.data())), static_cast<zip_uint64_t>(piece.size())});
    // The zip keeps its own list of the fragments and reads them where they are when it closes.
    add(name, zip_source_buffer_fragment(m_zip, fragments.data(), fragments.size(), 0));
}

void ZipPackage::addPart(const char* name, ZipPartSource& source) {
    Stream& stream = *m_streams.emplace_back(std::make_unique<Stream>(source));
    add(name, zip_source_function(m_zip, &Stream::callback, &stream));
}

void ZipPackage::add(const char* name, zip_source_t* source) {
    zip_int64_t index = -1;
    if (source)
        index = zip_file_add(m_zip, name, source, ZIP_FL_ENC_UTF_8);
    // The fastest deflate level: the parts are large and repetitive, and saving stays quick.
    if (index < 0 || zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) < 0) {
        if (source && index < 0)
            zip_source_free(source);
        throw SaveFailure(m_path, QString::fromLocal8Bit(zip_strerror(m_zip)));
    }
}

void ZipPackage::close() {
    if (zip_close(m_zip) != 0) {
        zip_error_t* error = zip_get_error(m_zip);
        const AppError failure = zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0
                                     ? WriteFailure(m_path, zip_error_code_system(error))
                                     : SaveFailure(m_path, QString::fromLocal8Bit(zip_error_strerror(error)));
        zip_discard(m_zip);
        m_zip = nullptr;
        throw failure;
    }
    m_zip = nullptr;
}
