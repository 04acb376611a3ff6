#include "platform/xlsx_writer.h"

#include "platform/app_error.h"
#include "platform/file_names.h"
#include "platform/output_file.h"
#include "xlsxwriter.h"

#include <algorithm>

#include <QFile>

namespace {

constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

void CheckPosition(int row, int column) {
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
        throw AppError(QStringLiteral("Application-defined or object-defined error"), AppError::ApplicationDefined);
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The cell's text as the library takes it: UTF-8 in a C string. A NUL cannot be stored that way
// and a lone surrogate has no UTF-8 form, so both show as U+FFFD, as do U+FFFE and U+FFFF, which
// XML cannot hold. Readers turn "_xHHHH_" into the
// character HHHH, so such a run of the text itself gets its "_" escaped as "_x005F_".
QByteArray CellText(const QString& value) {
    QString text = value;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isNull() || c.isSurrogate() || c.unicode() >= 0xFFFE) // no XML form
            text[i] = QChar(QChar::ReplacementCharacter);
    }
    QByteArray utf8 = text.toUtf8();
    for (qsizetype i = utf8.indexOf("_x"); i >= 0; i = utf8.indexOf("_x", i + 1)) {
        if (i + 6 < utf8.size() && IsHex(utf8[i + 2]) && IsHex(utf8[i + 3]) && IsHex(utf8[i + 4]) &&
            IsHex(utf8[i + 5]) && utf8[i + 6] == '_') {
            utf8.insert(i + 1, "x005F_");
            i += 6;
        }
    }
    return utf8;
}

// The longest start of a cell's UTF-8 text that a cell holds (the limit counts characters).
QByteArray FitToCell(const QByteArray& utf8) {
    qsizetype characters = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
            continue;             // a continuation byte belongs to the character before it
        if (++characters > 32767) // the most characters a cell holds
            return utf8.left(i);
    }
    return utf8;
}

} // namespace

double FittedColumnWidth(const QString& text, bool bold) {
    qsizetype longest = 0;
    qsizetype line = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            longest = std::max(longest, line);
            line = 0;
        } else if (!c.isLowSurrogate()) {
            ++line;
        }
    }
    longest = std::max(longest, line);
    // A bold character is about a tenth wider; one more width keeps the text off the border.
    const double width = static_cast<double>(longest) * (bold ? 1.1 : 1.0) + 1.0;
    return std::min(width, XlsxSheet::MaxColumnWidth);
}

QString XlsxSheet::cell(int row, int column) const {
    CheckPosition(row, column);
    if (row > static_cast<int>(m_rows.size()))
        return {};
    const auto& cells = m_rows[row - 1];
    return column > static_cast<int>(cells.size()) ? QString() : cells[column - 1];
}

void XlsxSheet::setCell(int row, int column, const QString& value) {
    CheckPosition(row, column);
    if (value.size() > MaxCellLength)
        throw AppError(QStringLiteral("A cell cannot hold more than 32,767 characters"), AppError::ApplicationDefined);
    if (row > static_cast<int>(m_rows.size()))
        m_rows.resize(row);
    auto& cells = m_rows[row - 1];
    if (column > static_cast<int>(cells.size()))
        cells.resize(column);
    cells[column - 1] = value;
}

void XlsxSheet::setColumnBold(int column, bool bold) {
    CheckPosition(1, column);
    if (bold)
        m_boldColumns.insert(column);
    else
        m_boldColumns.erase(column);
}

void XlsxSheet::autofitColumns() {
    m_widths.clear();
    for (const auto& cells : m_rows) {
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            if (cells[c].isEmpty())
                continue;
            const double width = FittedColumnWidth(cells[c], m_boldColumns.count(c + 1) != 0);
            double& widest = m_widths[c + 1];
            widest = std::max(widest, width);
        }
    }
}

double XlsxSheet::columnWidth(int column) const {
    const auto it = m_widths.find(column);
    return it == m_widths.end() ? 0 : it->second;
}

void XlsxSheet::save(const QString& path) const {
    // Rows go out in order and straight to a temporary file, so the library keeps no second copy.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(EncodeFileName(path).constData(), &options);
    if (!workbook)
        throw SaveFailure(path, QStringLiteral("the workbook could not be created"));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);

    std::set<int> columns(m_boldColumns);
    for (const auto& [column, width] : m_widths)
        columns.insert(column);
    for (int column : columns) {
        const double width = m_widths.count(column) ? m_widths.at(column) : LXW_DEF_COL_WIDTH;
        worksheet_set_column(sheet, column - 1, column - 1, width, m_boldColumns.count(column) ? bold : nullptr);
    }

    // One cell the library refuses must not cost the others: every cell is written, and the first
    // failure is reported after the save.
    lxw_error failure = LXW_NO_ERROR;
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        const auto& cells = m_rows[r];
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            if (cells[c].isEmpty())
                continue;
            lxw_format* format = m_boldColumns.count(c + 1) ? bold : nullptr;
            QByteArray text = CellText(cells[c]);
            lxw_error written = worksheet_write_string(sheet, r, c, text.constData(), format);
            if (written == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
                // Escapes made the text longer than a cell holds: keep what fits.
                text = FitToCell(text);
                worksheet_write_string(sheet, r, c, text.constData(), format);
            }
            if (failure == LXW_NO_ERROR)
                failure = written;
        }
    }
    const lxw_error closed = workbook_close(workbook);
    if (failure == LXW_NO_ERROR)
        failure = closed;
    if (failure != LXW_NO_ERROR)
        throw SaveFailure(path, QString::fromUtf8(lxw_strerror(failure)));
}
