#pragma once

#include <memory>
#include <vector>

#include <QByteArrayView>
#include <QString>

struct zip;
struct zip_source;

namespace quillory {

class ReplacingFile;

/// A part whose data is made while the package is written, block by block, so the whole of it is
/// never held at once.
class ZipPartSource {
public:
    virtual ~ZipPartSource() = default;
    /// The number of bytes the part holds, known before the first block.
    virtual qint64 size() const = 0;
    /// Starts again from the first byte.
    virtual void rewind() = 0;
    /// The next block, valid until the next call; empty after the last one.
    virtual QByteArrayView next() = 0;
};

/// A zip package as office files are: every part deflated at the fastest level. The data of the
/// parts is read only when the package is closed, so it must live until then.
class ZipPackage {
public:
    /// Starts the package that will replace the file at `path` when it is closed; throws AppError
    /// when it cannot be opened.
    explicit ZipPackage(const QString& path);
    /// Discards the package unless it was closed.
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    /// Adds a part made of the pieces in order, read where they are.
    void addPart(const char* name, const std::vector<QByteArrayView>& pieces);
    /// Adds a part whose data `source` makes when the package is closed; it is deflated a block
    /// at a time on worker threads while the next blocks are made.
    void addPart(const char* name, ZipPartSource& source);
    /// Adds a part whose data is a raw deflate stream already, in `blocks` one after another, which
    /// must live until the package is closed; `size` and `crc` are those of the inflated data.
    void addDeflatedPart(const char* name, std::vector<QByteArrayView> blocks, qint64 size, quint32 crc);
    /// Writes the package and puts it in place; throws AppError on failure, leaving the old file.
    void close();

    /// How the zip reads a part that comes deflated.
    struct Stream;

private:
    void addStream(const char* name, std::unique_ptr<Stream> stream);
    void add(const char* name, zip_source* source);

    QString m_path;
    std::unique_ptr<ReplacingFile> m_file; // the new package, in place of the old one once closed
    zip* m_zip = nullptr;
    std::vector<std::unique_ptr<Stream>> m_streams;
};

} // namespace quillory
