#include "zip/zip_package.h"

#include "platform/app_error.h"
#include "platform/file_names.h"
#include "platform/output_file.h"
#include "platform/replacing_file.h"
#include "zip/parallel_deflate.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <zip.h>
#include <zlib.h>

namespace quillory {

namespace {

// How much of a streamed part goes into one deflated block.
constexpr qsizetype BlockSize = 1 << 20;

} // namespace

// What the zip reads a part through whose data comes deflated already: it asks for the bytes
// when the package closes and copies them as they are.
struct ZipPackage::Stream {
    Stream() { zip_error_init(&error); }
    virtual ~Stream() { zip_error_fini(&error); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    /// Starts again from the first byte.
    virtual void open() = 0;
    /// The next deflated bytes, valid until the next call; empty after the last.
    virtual QByteArrayView next() = 0;
    virtual void close() {}
    /// The bytes the part holds once inflated, known before the first block.
    virtual qint64 size() const = 0;
    /// The part's checksum, once `ended`.
    virtual quint32 crc() const = 0;

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        return static_cast<Stream*>(self)->handle(data, length, command);
    }

    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        // Nothing may be thrown through libzip: a failure becomes its error code.
        try {
            switch (command) {
            case ZIP_SOURCE_OPEN:
                block = {};
                ended = false;
                open();
                return 0;
            case ZIP_SOURCE_READ:
                return read(static_cast<char*>(data), length);
            case ZIP_SOURCE_CLOSE:
            case ZIP_SOURCE_FREE:
                close();
                return 0;
            case ZIP_SOURCE_STAT: {
                zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error);
                if (!st)
                    return -1;
                // The size given here decides the zip's headers, so it must be the real one.
                zip_stat_init(st);
                st->size = static_cast<zip_uint64_t>(size());
                st->comp_method = ZIP_CM_DEFLATE;
                st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD;
                if (ended) {
                    st->crc = crc();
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
        } catch (const AppError& e) {
            // Kept for close() to report, as libzip knows only its own codes.
            failure = std::make_unique<AppError>(e);
            zip_error_set(&error, ZIP_ER_INTERNAL, 0);
        } catch (...) {
            zip_error_set(&error, ZIP_ER_INTERNAL, 0);
        }
        return -1;
    }

    zip_int64_t read(char* out, zip_uint64_t length) {
        zip_uint64_t filled = 0;
        while (filled < length && !ended) {
            if (block.isEmpty()) {
                block = next();
                if (block.isEmpty()) {
                    ended = true;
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

    QByteArrayView block;
    bool ended = false;
    zip_error_t error;
    std::unique_ptr<AppError> failure;
};

namespace {

// A part made by a source while the package closes, deflated on worker threads a block at a
// time while the next blocks are read.
class SourceStream : public ZipPackage::Stream {
public:
    SourceStream(ZipPartSource& source, const QString& path) : m_source(source), m_path(path) {}

    void open() override {
        m_source.rewind();
        m_deflater.reset(); // its workers end before the next one reads the source
        m_deflater = std::make_unique<ParallelDeflate>();
        m_input = QByteArray();
        m_readAll = m_finished = false;
        m_crc = crc32(0, nullptr, 0);
        m_size = 0;
    }
    QByteArrayView next() override {
        if (!m_deflater)
            throw std::logic_error("read before open");
        // Keep the workers busy with the blocks after the one handed back.
        while (!m_readAll && m_deflater->pending() < 4)
            queueBlock();
        if (m_deflater->pending() == 0) {
            if (m_finished)
                return {};
            // The size given before the data decides the zip's headers, so it must be the real one.
            if (m_size != m_source.size())
                throw SaveFailure(
                    m_path,
                    QStringLiteral("a part held %1 bytes, not the %2 it announced").arg(m_size).arg(m_source.size()));
            m_finished = true;
            m_current = DeflateLastBlock({});
            return account(m_current);
        }
        m_current = m_deflater->take();
        return account(m_current);
    }
    void close() override { m_deflater.reset(); }
    qint64 size() const override { return m_source.size(); }
    quint32 crc() const override { return m_crc; }

private:
    void queueBlock() {
        m_input.reserve(BlockSize + (1 << 18));
        while (m_input.size() < BlockSize) {
            const QByteArrayView piece = m_source.next();
            if (piece.isEmpty()) {
                m_readAll = true;
                break;
            }
            m_input.append(piece);
        }
        if (!m_input.isEmpty())
            m_deflater->add(m_input);
    }
    QByteArrayView account(const DeflatedBlock& deflated) {
        m_crc = CombineCrc(m_crc, deflated.crc, deflated.length);
        m_size += deflated.length;
        return deflated.data;
    }

    ZipPartSource& m_source;
    QString m_path;
    std::unique_ptr<ParallelDeflate> m_deflater;
    QByteArray m_input;
    DeflatedBlock m_current;
    bool m_readAll = false;
    bool m_finished = false;
    quint32 m_crc = 0;
    qint64 m_size = 0;
};

// A part deflated before the package closes, read where it lies.
class DeflatedStream : public ZipPackage::Stream {
public:
    DeflatedStream(std::vector<QByteArrayView> blocks, qint64 size, quint32 crc)
        : m_blocks(std::move(blocks)), m_size(size), m_crc(crc) {}
    void open() override { m_next = 0; }
    QByteArrayView next() override {
        // An empty block would read as the end.
        while (m_next < m_blocks.size() && m_blocks[m_next].isEmpty())
            ++m_next;
        return m_next < m_blocks.size() ? m_blocks[m_next++] : QByteArrayView();
    }
    qint64 size() const override { return m_size; }
    quint32 crc() const override { return m_crc; }

private:
    std::vector<QByteArrayView> m_blocks;
    std::size_t m_next = 0;
    qint64 m_size;
    quint32 m_crc;
};

} // namespace

ZipPackage::ZipPackage(const QString& path)
    : m_path(path), m_file(std::make_unique<ReplacingFile>(path, ReplacingFile::Writer::ByPath)) {
    int code = 0;
    m_zip = zip_open(EncodeFileName(m_file->writePath()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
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
    addStream(name, std::make_unique<SourceStream>(source, m_path));
}

void ZipPackage::addDeflatedPart(const char* name, std::vector<QByteArrayView> blocks, qint64 size, quint32 crc) {
    addStream(name, std::make_unique<DeflatedStream>(std::move(blocks), size, crc));
}

void ZipPackage::addStream(const char* name, std::unique_ptr<Stream> stream) {
    Stream& added = *m_streams.emplace_back(std::move(stream));
    add(name, zip_source_function(m_zip, &Stream::callback, &added));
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
        AppError failure = zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0
                               ? WriteFailure(m_path, zip_error_code_system(error))
                               : SaveFailure(m_path, QString::fromLocal8Bit(zip_error_strerror(error)));
        const auto failed =
            std::find_if(m_streams.begin(), m_streams.end(), [](const auto& s) { return s->failure != nullptr; });
        if (failed != m_streams.end())
            failure = *(*failed)->failure;
        zip_discard(m_zip);
        m_zip = nullptr;
        throw m_file->outcomeOf(failure);
    }
    m_zip = nullptr;
    m_file->commit();
}

} // namespace quillory
