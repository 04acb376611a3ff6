#pragma once

#include "platform/app_error.h"

#include <QString>

namespace quillory {

/// Thrown by Shell::openFolder when no program but this one would open a folder, so nothing was
/// opened. Shown as any failure where the caller does not say more.
class NoFileManager : public AppError {
public:
    NoFileManager() : AppError(QStringLiteral("No file manager is set up to open folders")) {}
};

/// The desktop shell. Never builds a command line from text.
class Shell {
public:
    virtual ~Shell() = default;
    /// Opens a folder in the desktop's file manager; does not wait. Throws NoFileManager when
    /// there is none.
    virtual void openFolder(const QString& path) = 0;
    /// Opens a web address in the desktop's browser; does not wait.
    virtual void openUrl(const QString& url) = 0;
};

} // namespace quillory
