#include "platform/posix_file_system.h"

#include <sys/stat.h>

#include <QFile>

#include "platform/app_error.h"

// Reading and writing file contents, and the last-modified test.
// Scaffolding: reading and writing arrive with the text export.

namespace {
QByteArray native(const QString& path) { return QFile::encodeName(path); }
} // namespace

bool PosixFileSystem::lastModifiedKnown(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(native(path).constData(), &st) == 0;
}

std::unique_ptr<InputStream> PosixFileSystem::openRead(const QString&) {
    throw AppError(QStringLiteral("Not available"));
}

void PosixFileSystem::writeFile(const QString&, const QByteArray&, bool) {
    throw AppError(QStringLiteral("Not available"));
}
