#pragma once

#include "platform/shell.h"

/// Opens folders and addresses with the desktop's default handlers (QDesktopServices).
class DesktopShell : public Shell {
public:
    void openFolder(const QString& path) override;
    void openUrl(const QString& url) override;
};
