/*
 * Implements FakeOffice and its fakes. Every application, document, workbook and sheet reports its
 * calls to the one shared FakeOffice through record, which appends the call and throws when its
 * name is listed in failingCalls. Fakes deriving from Alive keep FakeOffice::alive equal to the
 * number currently alive. Each application owns the one document or workbook it last added. The
 * sheet lives inside its workbook but keeps cell values in the office's cells map, so the values
 * outlive the fakes.
 */
#include "fake_office.h"

#include "platform/app_error.h"

using namespace quillory;

namespace {

/// Counts itself in FakeOffice::alive while it lives.
class Alive {
public:
    // Increments on construction and decrements on destruction. Copies are deleted, so one object
    // can never decrement twice for a single increment.
    explicit Alive(FakeOffice& office) : m_office(office) { ++m_office.alive; }
    ~Alive() { --m_office.alive; }
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;

protected:
    // A reference, so the FakeOffice must outlive every fake made from it.
    FakeOffice& m_office;
};

// Gives the "true"/"false" text seen in recorded calls such as "Font.Bold=true".
QString Flag(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// Alive is a private base here (the default for a class), so only the fake's own members use
// m_office.
class FakeDocument : public WordDocument, Alive {
public:
    using Alive::Alive;
    void setBold(bool bold) override { m_office.record(QStringLiteral("Font.Bold=") + Flag(bold)); }
    // The text goes into the record as is. The call name is still "TypeText", because record cuts
    // at the first '(', '=' or '?'.
    void typeText(const QString& text) override { m_office.record(QStringLiteral("TypeText(") + text + u')'); }
    void typeParagraph() override { m_office.record(QStringLiteral("TypeParagraph")); }
    void saveAs(const QString& path) override { m_office.record(QStringLiteral("SaveAs(") + path + u')'); }
    void close() override { m_office.record(QStringLiteral("Close")); }
};

class FakeWord : public WordApplication, Alive {
public:
    using Alive::Alive;
    WordDocument& addDocument() override {
        m_office.record(QStringLiteral("Documents.add"));
        // Assigning a new document destroys the previous one, so alive drops for it and each
        // application holds at most one document.
        m_document = std::make_unique<FakeDocument>(m_office);
        return *m_document;
    }
    void setDisplayAlerts(bool on) override { m_office.record(QStringLiteral("DisplayAlerts=") + Flag(on)); }
    void quit() override { m_office.record(QStringLiteral("quit")); }

private:
    std::unique_ptr<FakeDocument> m_document;
};

// The sheet does not derive from Alive, so it is never counted; it lives exactly as long as its
// workbook.
class FakeSheet : public ExcelSheet {
public:
    explicit FakeSheet(FakeOffice& office) : m_office(office) {}
    QString cell(int row, int column) override {
        // The read is recorded first, so listing "cells" in failingCalls makes the read throw
        // before any value is returned.
        m_office.record(QStringLiteral("cells(%1,%2)?").arg(row).arg(column));
        const auto it = m_office.cells.find({row, column});
        // A cell never assigned reads as an empty string.
        return it == m_office.cells.end() ? QString() : it->second;
    }
    void setCell(int row, int column, const QString& value) override {
        // The call is recorded before the length check, so an overlong value still appears in
        // calls but leaves cells unchanged.
        m_office.record(QStringLiteral("cells(%1,%2)=").arg(row).arg(column) + value);
        // Refused as the real sheets refuse it, so an export that overfills a cell shows.
        if (value.size() > MaxCellLength)
            throw AppError(QStringLiteral("A cell cannot hold more than 32,767 characters"),
                           AppError::ApplicationDefined);
        // One map serves every sheet of this office, keyed by (row, column).
        m_office.cells[{row, column}] = value;
    }
    void setColumnBold(int column, bool bold) override {
        m_office.record(QStringLiteral("Columns(%1).Font.Bold=").arg(column) + Flag(bold));
    }
    void autofitColumns() override { m_office.record(QStringLiteral("Columns.Autofit")); }

private:
    FakeOffice& m_office;
};

class FakeWorkbook : public ExcelWorkbook, Alive {
public:
    // The Alive base is constructed before m_sheet, so the workbook is counted before its sheet
    // exists.
    explicit FakeWorkbook(FakeOffice& office) : Alive(office), m_sheet(office) {}
    ExcelSheet& activeSheet() override { return m_sheet; }
    void saveAs(const QString& path) override { m_office.record(QStringLiteral("SaveAs(") + path + u')'); }
    void close() override { m_office.record(QStringLiteral("Close")); }

private:
    FakeSheet m_sheet;
};

class FakeExcel : public ExcelApplication, Alive {
public:
    using Alive::Alive;
    ExcelWorkbook& addWorkbook() override {
        m_office.record(QStringLiteral("Workbooks.add"));
        // Replacing the workbook destroys the previous one along with its sheet.
        m_workbook = std::make_unique<FakeWorkbook>(m_office);
        return *m_workbook;
    }
    void setDisplayAlerts(bool on) override { m_office.record(QStringLiteral("DisplayAlerts=") + Flag(on)); }
    void quit() override { m_office.record(QStringLiteral("quit")); }

private:
    std::unique_ptr<FakeWorkbook> m_workbook;
};

} // namespace

// The name is the text before the earliest '(', '=' or '?'. For "cells(2,1)=name", '(' at 5 comes
// before '=' at 10, giving "cells". "Font.Bold=true" gives "Font.Bold", and "Documents.add" has no
// stop, so the whole call is the name. The call is appended before the check, so even failing
// calls show in calls.
void FakeOffice::record(const QString& call) {
    calls.append(call);
    qsizetype end = call.size();
    for (QChar stop : {u'(', u'=', u'?'}) {
        const qsizetype at = call.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    if (failingCalls.count(call.left(end)))
        throw AppError(QStringLiteral("Automation error: ") + call.left(end) + QStringLiteral(" failed"), 440);
}

// Appends to calls directly instead of going through record, so failingCalls cannot affect it;
// only wordCreationFails makes it throw.
std::unique_ptr<WordApplication> FakeOffice::createWord() {
    calls.append(QStringLiteral("Word.create"));
    if (wordCreationFails)
        throw AppError(QStringLiteral("ActiveX component can't create object"), 429);
    return std::make_unique<FakeWord>(*this);
}

bool FakeOffice::isWordRunning() {
    calls.append(QStringLiteral("Word.running?"));
    return wordRunning;
}

// Like createWord: only excelCreationFails makes it throw, never failingCalls.
std::unique_ptr<ExcelApplication> FakeOffice::createExcel() {
    calls.append(QStringLiteral("Excel.create"));
    if (excelCreationFails)
        throw AppError(QStringLiteral("ActiveX component can't create object"), 429);
    return std::make_unique<FakeExcel>(*this);
}

bool FakeOffice::isExcelRunning() {
    calls.append(QStringLiteral("Excel.running?"));
    return excelRunning;
}
