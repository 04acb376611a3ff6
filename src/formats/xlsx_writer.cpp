/*
 * Keeps a single worksheet of strings as rows of cells, together with a set of bold column numbers
 * and a map of fitted widths, and writes them out as a minimal .xlsx package. setCell grows the
 * row and cell vectors on demand, so cells that were never set read back as empty strings.
 * autofitColumns rebuilds the width map from the stored text through FittedColumnWidth. save hands
 * all three structures to SheetXml and adds it to a ZipPackage after five fixed parts that declare
 * one sheet and a stylesheet with two cell formats. Every position is checked against the sheet
 * limits before any lookup or growth.
 */
#include "formats/xlsx_writer.h"

#include "formats/sheet_xml.h"
#include "platform/app_error.h"
#include "zip/zip_package.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillory {

namespace {

// Every accessor calls this first, which keeps row - 1 and column - 1 from going negative or past
// the limits when used as indexes.
void CheckPosition(int row, int column) {
    if (row < 1 || row > XlsxSheet::MaxRows || column < 1 || column > XlsxSheet::MaxColumns)
        throw AppError(QStringLiteral("Application-defined or object-defined error"), AppError::ApplicationDefined);
}

// Each part named in an Override here must match a path that save adds to the package.
const char WorkbookContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "</Types>";

const char WorkbookPackageRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

const char Workbook[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                        "<bookViews><workbookView/></bookViews>"
                        "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

// These targets are relative to xl/, the folder of workbook.xml, whose single sheet refers to
// rId1.
const char WorkbookRels[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" "
                            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                            "Target=\"worksheets/sheet1.xml\"/>"
                            "<Relationship Id=\"rId2\" "
                            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                            "Target=\"styles.xml\"/></Relationships>";

// Calibri 11 plain (cell format 0) and bold (cell format 1).
const char WorkbookStyles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
    "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";

} // namespace

// A CR and an LF each end a line, so CRLF also closes an empty line between them. Example:
// "ab\r\ncd" counts lines of 2, 0 and 2 characters, giving a width of 3.0 when plain.
double FittedColumnWidth(const QString& text, bool bold) {
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype longest = 0;
    qsizetype line = 0;
    auto take = [&](char16_t c) {
        if (c == u'\r' || c == u'\n') {
            longest = std::max(longest, line);
            line = 0;
        } else {
            // Only the low half of a pair is skipped, so a pair adds one character and a lone high
            // surrogate still counts as one.
            line += !QChar::isLowSurrogate(c); // a pair is one character
        }
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight units that end no line and hold no second half of a pair add eight characters.
    for (; i + 8 <= n; i += 8) {
        // Within a block, line carries over from earlier blocks, and a block that holds a break or
        // a low surrogate goes through take unit by unit, which keeps the count the same as the
        // scalar loop's.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i lineEnds =
            _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'\r')), _mm_cmpeq_epi16(v, _mm_set1_epi16(u'\n')));
        // Second halves are DC00 to DFFF, the units whose top six bits are 110111.
        const __m128i secondHalves = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFC00))),
                                                     _mm_set1_epi16(static_cast<short>(0xDC00)));
        if (_mm_movemask_epi8(_mm_or_si128(lineEnds, secondHalves)) == 0) {
            line += 8;
            continue;
        }
        for (qsizetype k = i; k < i + 8; ++k)
            take(s[k]);
    }
#endif
    // Handles the last fewer-than-eight units, or every unit when SSE2 is not available.
    for (; i < n; ++i)
        take(s[i]);
    // The last line has no break after it, so it has to be folded in here.
    longest = std::max(longest, line);
    // A bold character is about a tenth wider; one more width keeps the text off the border.
    const double width = static_cast<double>(longest) * (bold ? 1.1 : 1.0) + 1.0;
    // Example: a longest line of 10 characters gives 12.0 when bold and 11.0 when plain; a
    // 300-character line gives 301, which is capped to 255.
    return std::min(width, XlsxSheet::MaxColumnWidth);
}

QString XlsxSheet::cell(int row, int column) const {
    CheckPosition(row, column);
    // A read past the stored rows or cells returns an empty string and never grows the sheet.
    if (row > static_cast<int>(m_rows.size()))
        return {};
    const auto& cells = m_rows[row - 1];
    return column > static_cast<int>(cells.size()) ? QString() : cells[column - 1];
}

void XlsxSheet::setCell(int row, int column, const QString& value) {
    CheckPosition(row, column);
    // The length is in UTF-16 units, and it is checked before any resize, so a rejected value
    // leaves the sheet unchanged.
    if (value.size() > MaxCellLength)
        throw AppError(QStringLiteral("A cell cannot hold more than 32,767 characters"), AppError::ApplicationDefined);
    // resize fills the new rows and cells with empty strings, which autofitColumns skips and
    // cell() returns as empty.
    if (row > static_cast<int>(m_rows.size()))
        m_rows.resize(row);
    auto& cells = m_rows[row - 1];
    if (column > static_cast<int>(cells.size()))
        cells.resize(column);
    cells[column - 1] = value;
}

void XlsxSheet::setColumnBold(int column, bool bold) {
    // Row 1 is passed only so that the shared check tests the column alone.
    CheckPosition(1, column);
    if (bold)
        m_boldColumns.insert(column);
    else
        m_boldColumns.erase(column);
}

void XlsxSheet::autofitColumns() {
    // Clearing first means a column whose cells have all been emptied since the last fit gets no
    // width.
    m_widths.clear();
    for (const auto& cells : m_rows) {
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            if (cells[c].isEmpty())
                continue;
            const bool bold = m_boldColumns.count(c + 1) != 0;
            // operator[] inserts 0 for a column's first non-empty cell. The unit count is never
            // less than the characters on the longest line, so a cell whose estimate from that
            // count is no more than the current width cannot widen the column and skips the scan.
            // Example: with a width of 12, a plain cell of 11 units estimates 12 and is skipped.
            double& widest = m_widths[c + 1];
            // A text no longer than the widest line so far cannot widen the column.
            if (static_cast<double>(cells[c].size()) * (bold ? 1.1 : 1.0) + 1.0 <= widest || widest >= MaxColumnWidth)
                continue;
            widest = std::max(widest, FittedColumnWidth(cells[c], bold));
        }
    }
}

double XlsxSheet::columnWidth(int column) const {
    const auto it = m_widths.find(column);
    // 0 also covers a column that autofitColumns never saw, or that it never ran for.
    return it == m_widths.end() ? 0 : it->second;
}

void XlsxSheet::save(const QString& path) const {
    // Declared before package, so by the language's rules it is destroyed after the package.
    SheetXml sheet(m_rows, m_boldColumns, m_widths);
    ZipPackage package(path);
    package.addPart("[Content_Types].xml", {QByteArrayView(WorkbookContentTypes)});
    package.addPart("_rels/.rels", {QByteArrayView(WorkbookPackageRels)});
    package.addPart("xl/workbook.xml", {QByteArrayView(Workbook)});
    package.addPart("xl/_rels/workbook.xml.rels", {QByteArrayView(WorkbookRels)});
    package.addPart("xl/styles.xml", {QByteArrayView(WorkbookStyles)});
    // The sheet is made while the zip reads it, so no copy of it is held.
    package.addPart("xl/worksheets/sheet1.xml", sheet);
    package.close();
}

} // namespace quillory
