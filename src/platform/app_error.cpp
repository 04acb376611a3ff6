#include "platform/app_error.h"

#include <cerrno>
#include <cstring>

namespace quillory {

AppError AppError::fromErrno(int errnoValue, FileAccess access, const QString& path) {
    switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
    // A path through too many links, or too long, cannot be reached: as good as missing.
    case ELOOP:
    case ENAMETOOLONG:
        return access == FileAccess::Read ? AppError(QStringLiteral("File not found"), AppError::FileNotFound)
                                          : AppError(QStringLiteral("Path not found"), AppError::PathNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return AppError(QStringLiteral("Permission denied"), AppError::PermissionDenied);
    case ENOSPC:
    case EDQUOT:
        return AppError(QStringLiteral("Disk full"), AppError::DiskFull);
    case EINVAL: // a file that takes no such access, such as most of /proc for writing
        return AppError(QStringLiteral("Path/File access error"), AppError::PathFileAccess);
    case EISDIR: // a folder is no file to read
        return access == FileAccess::Read
                   ? AppError(QStringLiteral("File not found"), AppError::FileNotFound)
                   : AppError(QStringLiteral("Path/File access error"), AppError::PathFileAccess);
    default:
        return AppError(QStringLiteral("Path/File access error") +
                            (path.isEmpty() ? QString() : QStringLiteral(": ") + path) + QStringLiteral(" (") +
                            QString::fromLocal8Bit(std::strerror(errnoValue)) + u')',
                        AppError::PathFileAccess);
    }
}

} // namespace quillory
