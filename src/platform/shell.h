#pragma once

#include <QString>

/// The desktop shell. Never builds a command line from text.
class Shell {
public:
    virtual ~Shell() = default;
    /// Opens a folder in the desktop's file manager; does not wait.
    virtual void openFolder(const QString& path) = 0;
    /// Opens a web address in the desktop's browser; does not wait.
    virtual void openUrl(const QString& url) = 0;
};
