#pragma once

#include "platform/app_error.h"

#include <QByteArray>
#include <QString>

/// A file written from the start in buffered pieces; every failure throws AppError with the
/// number the error box shows (76 path not found, 70 permission denied, 61 disk full, 75 other).
class OutputFile {
public:
    /// Creates the file, or empties it when it exists.
    explicit OutputFile(const QString& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const char* data, qsizetype size);
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    /// Flushes and closes; a failure here (disk full) still throws.
    void close();

private:
    void flush();

    QString m_path;
    int m_fd = -1;
    QByteArray m_buffer;
};

/// The failure for an errno value met while writing `path`.
AppError WriteFailure(const QString& path, int errnoValue);

/// The failure of a library that wrote `path` itself and reported only `detail`: told apart by
/// looking at the target's folder afterwards.
AppError SaveFailure(const QString& path, const QString& detail);
