#pragma once

#include "export/export_frame.h"

namespace quillory {

/// True when a spreadsheet application can be started; otherwise shows the five-paragraph message.
bool IsExcelInstalled(Workspace& ws);
/// True when a spreadsheet application is already running; never fails.
bool IsExcelRunning(Workspace& ws);
/// Asks whether to go on when a spreadsheet application is running; true when the export is to stop.
bool WarnExcelRunning(Workspace& ws);

/// How the cells cut to the 32,767 characters a cell holds are told.
enum class CutReport {
    /// One box after the book is saved, counting the cut cells and naming the first files.
    OncePerExport,
    /// One failure for each file, from the step that cut it (for the batch mode's one line per file).
    PerFile,
};

/// The Excel format: "File Name" (and "File Content" with contents) in row 1, entry i's display
/// name in row i + 1, column 1, its decoded contents in column 2; column 1 bold, columns fitted.
/// A cell takes at most 32,767 characters (UTF-16 units, as the reader sees the text): longer
/// contents keep what fits, never half a character, and the cut is told as `how` says.
ExportFormat ExcelExportFormat(Workspace& ws, CutReport how);
/// The window's Excel format: the cuts told once per export.
ExportFormat ExcelExportFormat(Workspace& ws);

/// "Export To Excel File".
void ExportExcel(Workspace& ws);

} // namespace quillory
