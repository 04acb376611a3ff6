#pragma once

#include "core/workspace.h"

#include <functional>

#include <QString>

namespace quillory {

// The checks Word and Excel make before their save dialog, with each application's own texts.

/// True when `create` starts the application (released at once, never quit); otherwise, or when it
/// throws, shows `failure` and returns false.
bool OfficeApplicationStarts(Workspace& ws, const std::function<bool()>& create, const QString& failure);

/// True when `running` says the application runs; false when it does not, or cannot tell.
bool OfficeApplicationRuns(const std::function<bool()>& running);

/// When `running` says the application runs, asks `question` (Yes/No); true when the export is to
/// stop.
bool OfficeApplicationRunningStops(Workspace& ws, const std::function<bool()>& running, const QString& question);

} // namespace quillory
