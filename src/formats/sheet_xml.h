#pragma once

#include "zip/zip_package.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QByteArray>
#include <QString>

namespace quillory {

/// The sheetN.xml of a sheet, made block by block while the zip reads it: the rows are walked
/// once to count the bytes, and once more to write them.
class SheetXml : public ZipPartSource {
public:
    /// Holds `rows` and `boldColumns` where they are, so they must live as long as the part.
    SheetXml(const std::vector<std::vector<QString>>& rows, const std::set<int>& boldColumns,
             const std::map<int, double>& widths);

    qint64 size() const override { return m_size; }
    void rewind() override;
    QByteArrayView next() override;

private:
    bool isBold(int column) const { return m_boldColumns.count(column) != 0; }

    // Everything before the first row: the used range, the columns' widths and formats.
    QByteArray head(const std::map<int, double>& widths);

    // Writes rows from where the last call stopped, one cell at a time, until the output is full
    // or the sheet ends. A row with no value is left out.
    template <class Out> void putRows(Out& out);

    const std::vector<std::vector<QString>>& m_rows;
    const std::set<int>& m_boldColumns;
    QByteArray m_head;
    qint64 m_size = 0;
    bool m_empty = true;
    std::unique_ptr<char[]> m_buffer;
    bool m_headSent = false;
    size_t m_row = 0;
    int m_column = -1;
    bool m_done = false;
};

} // namespace quillory
