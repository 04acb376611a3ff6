#pragma once

#include "platform/shell.h"

namespace quillory {

/// Opens folders with xdg-open, the desktop's own choice of file manager, and addresses with the
/// desktop's browser (QDesktopServices).
class DesktopShell : public Shell {
public:
    void openFolder(const QString& path) override;
    void openUrl(const QString& url) override;
};

} // namespace quillory
