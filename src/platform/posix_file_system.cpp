#include "platform/posix_file_system.h"

#include <sys/stat.h>

#include <QFile>

#include "platform/app_error.h"

// Scaffolding: the folder-walking members arrive with the folder walker.

namespace {
QByteArray native(const QString& path) { return QFile::encodeName(path); }
} // namespace

int PosixFileSystem::attributes(const QString& path) {
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0)
        throw AppError(QStringLiteral("Path not found"), AppError::PathNotFound);
    return S_ISDIR(st.st_mode) ? Directory : Archive;
}

bool PosixFileSystem::isRootFolder(const QString& path) { return path == QStringLiteral("/"); }

QStringList PosixFileSystem::subfolders(const QString&) { throw AppError(QStringLiteral("Not available")); }

QStringList PosixFileSystem::listFiles(const QString&, const QString&) {
    throw AppError(QStringLiteral("Not available"));
}

bool PosixFileSystem::isExistingFile(const QString& path) {
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}
