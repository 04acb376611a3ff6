#include "platform/zip_package.h"

#include "platform/file_names.h"
#include "platform/output_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <zip.h>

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
                delivered = 0;
                return 0;
            case ZIP_SOURCE_READ:
                return read(static_cast<char*>(data), length);
            case ZIP_SOURCE_CLOSE:
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_STAT: {
                zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error);
                if (!st)
                    return -1;
                zip_stat_init(st);
                st->size = static_cast<zip_uint64_t>(source.size());
                st->valid |= ZIP_STAT_SIZE;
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
        while (filled < length) {
            if (block.isEmpty()) {
                block = source.next();
                if (block.isEmpty())
                    break;
            }
            const zip_uint64_t n = std::min(length - filled, static_cast<zip_uint64_t>(block.size()));
            std::memcpy(out + filled, block.data(), n);
            block = block.sliced(static_cast<qsizetype>(n));
            filled += n;
        }
        delivered += static_cast<qint64>(filled);
        // The size given before the data decides the zip's headers, so it must be the real one.
        Q_ASSERT(filled == length || delivered == source.size());
        return static_cast<zip_int64_t>(filled);
    }

    ZipPartSource& source;
    QByteArrayView block;
    qint64 delivered = 0;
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
