#pragma once

#include <memory>

#include <QString>

namespace quillory {

/// A word-processor document as the Word export drives it.
class WordDocument {
public:
    virtual ~WordDocument() = default;
    virtual void setBold(bool bold) = 0;
    virtual void typeText(const QString& text) = 0;
    virtual void typeParagraph() = 0;
    /// Writes the document to `path` (a .docx package, whatever the extension); throws on failure.
    virtual void saveAs(const QString& path) = 0;
    virtual void close() = 0;
};

/// The word-processor application.
class WordApplication {
public:
    virtual ~WordApplication() = default;
    /// Documents.add: a new, empty document owned by the application.
    virtual WordDocument& addDocument() = 0;
    virtual void setDisplayAlerts(bool on) = 0;
    virtual void quit() = 0;
};

/// The active sheet of a workbook. Rows and columns count from 1.
class ExcelSheet {
public:
    /// The most characters a cell holds, in UTF-16 units of the text as it reads back: the escapes
    /// a file needs for it do not count.
    static constexpr int MaxCellLength = 32767;

    virtual ~ExcelSheet() = default;
    virtual QString cell(int row, int column) = 0;
    /// Stores the value as text, never as a formula or number.
    virtual void setCell(int row, int column, const QString& value) = 0;
    virtual void setColumnBold(int column, bool bold) = 0;
    /// Fits every column's width to its contents.
    virtual void autofitColumns() = 0;
};

class ExcelWorkbook {
public:
    virtual ~ExcelWorkbook() = default;
    virtual ExcelSheet& activeSheet() = 0;
    /// Writes the workbook to `path` (an .xlsx package, whatever the extension); throws on failure.
    virtual void saveAs(const QString& path) = 0;
    virtual void close() = 0;
};

class ExcelApplication {
public:
    virtual ~ExcelApplication() = default;
    /// Workbooks.add: a new workbook owned by the application.
    virtual ExcelWorkbook& addWorkbook() = 0;
    virtual void setDisplayAlerts(bool on) = 0;
    virtual void quit() = 0;
};

/// The two office applications the exports drive.
class Office {
public:
    virtual ~Office() = default;
    /// A new instance; throws AppError when none can be created.
    virtual std::unique_ptr<WordApplication> createWord() = 0;
    /// True when an instance is already running (its default value is "Microsoft Word").
    virtual bool isWordRunning() = 0;
    virtual std::unique_ptr<ExcelApplication> createExcel() = 0;
    virtual bool isExcelRunning() = 0;
};

} // namespace quillory
