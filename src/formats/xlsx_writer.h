#pragma once

#include "platform/office.h"

#include <map>
#include <set>
#include <vector>

#include <QString>

namespace quillory {

/// One worksheet of strings, saved as an .xlsx workbook of that single sheet. Rows and columns
/// count from 1.
class XlsxSheet {
public:
    /// The most rows and columns a sheet holds.
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;
    static constexpr int MaxCellLength = ExcelSheet::MaxCellLength;
    /// The widest a column can be, in character widths.
    static constexpr double MaxColumnWidth = 255;

    QString cell(int row, int column) const;
    /// Stores the value as text (never a formula or number); throws AppError for a value longer
    /// than MaxCellLength or a position outside the sheet.
    void setCell(int row, int column, const QString& value);
    void setColumnBold(int column, bool bold);
    /// Fits every column that holds a value to its longest line, up to MaxColumnWidth.
    void autofitColumns();
    /// The width set by the last fit, or 0 when the column has none.
    double columnWidth(int column) const;

    /// Writes the workbook to `path` whatever its extension; throws AppError on failure.
    void save(const QString& path) const;

private:
    std::vector<std::vector<QString>> m_rows;
    std::set<int> m_boldColumns;
    std::map<int, double> m_widths;
};

/// The width that shows `text` (its longest line, in characters) in a column, bold or not.
double FittedColumnWidth(const QString& text, bool bold);

} // namespace quillory
