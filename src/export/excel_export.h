#pragma once

#include "export/export_frame.h"

/// True when a spreadsheet application can be started; otherwise shows the five-paragraph message.
bool IsExcelInstalled(Workspace& ws);
/// True when a spreadsheet application is already running; never fails.
bool IsExcelRunning(Workspace& ws);
/// Asks whether to go on when a spreadsheet application is running; true when the export is to stop.
bool WarnExcelRunning(Workspace& ws);

/// The Excel format: "File Name" (and "File Content" with contents) in row 1, entry i's display
/// name in row i + 1, column 1, its decoded contents in column 2; column 1 bold, columns fitted.
/// A cell takes at most 32,767 characters: longer contents are cut there and reported once.
ExportFormat ExcelExportFormat(Workspace& ws);

/// "Export To Excel File".
void ExportExcel(Workspace& ws);
