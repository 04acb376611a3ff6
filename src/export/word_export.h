#pragma once

#include "export/export_frame.h"

namespace quillory {

/// True when a word processor can be started; otherwise shows the five-paragraph message.
bool IsWordInstalled(Workspace& ws);
/// True when a word processor is already running; never fails.
bool IsWordRunning(Workspace& ws);
/// Asks whether to go on when a word processor is running; true when the export is to stop.
bool WarnWordRunning(Workspace& ws);

/// The Word format: per entry a bold paragraph with the display name, optionally the contents
/// (decoded, not bold) and a paragraph break, then an empty paragraph; saved as a .docx package.
ExportFormat WordExportFormat(Workspace& ws);

/// "Export To MS Word File".
void ExportWord(Workspace& ws);

} // namespace quillory
