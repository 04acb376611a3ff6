#pragma once

#include "platform/app_error.h"

#include <memory>

#include <QByteArray>
#include <QString>

namespace quillory {

class ReplacingFile;

/// A file written from the start in buffered pieces, as a new version that replaces the old one
/// only when it is closed (see ReplacingFile); every failure throws AppError with the number the
/// error box shows (76 path not found, 70 permission denied, 61 disk full, 75 other).
class OutputFile {
public:
    /// Starts the new version of the file; the old one stays until close().
    explicit OutputFile(const QString& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const char* data, qsizetype size);
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    /// Flushes and puts the file in place; a failure here (disk full) still throws, and the old
    /// file stays. A file never closed is removed.
    void close();

private:
    void flush();

    std::unique_ptr<ReplacingFile> m_file;
    QByteArray m_buffer;
};

/// The failure for an errno value met while writing `path`.
AppError WriteFailure(const QString& path, int errnoValue);

/// A failure on `path` that has no errno value, only `detail` to tell what went wrong:
/// "Path/File access error: PATH (DETAIL)".
AppError AccessFailure(const QString& path, const QString& detail);

/// The failure of a library that wrote `path` itself and reported only `detail`: told apart by
/// looking at the target's folder afterwards.
AppError SaveFailure(const QString& path, const QString& detail);

} // namespace quillory
