#pragma once

#include "export/export_frame.h"

namespace quillory {

/// The text format: per entry the display name in UTF-8, CR LF, one "-" per character of the name,
/// CR LF, optionally the contents byte for byte and CR LF, then CR LF. Written piece by piece
/// through WriteTextToFile, the first header creating or emptying the target.
ExportFormat TextExportFormat(Workspace& ws);

/// "Export To Text File".
void ExportText(Workspace& ws);

} // namespace quillory
