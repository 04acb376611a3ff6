#pragma once

#include "export/export_frame.h"

namespace quillory {

/// The RTF format: the document is built in the rich-text control, per entry the display name
/// and CR LF in bold, optionally the contents (decoded, not bold) and CR LF, then CR LF; the
/// control saves itself as RTF to the target at the end.
ExportFormat RtfExportFormat(Workspace& ws);

/// "Export To RTF File".
void ExportRtf(Workspace& ws);

} // namespace quillory
