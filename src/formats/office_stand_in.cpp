/*
 * Implements the office automation interfaces in memory: Word applications hand out documents
 * backed by DocxDocument, and Excel applications hand out workbooks holding one sheet backed by
 * XlsxSheet. Each application owns what it creates, so the references it returns stay valid until
 * the application object itself is destroyed. Closing a document or workbook, or quitting an
 * application, only sets a flag. Every later call on that object except close or quit throws
 * AppError, and close and quit may be repeated. Quitting an application does not close its
 * documents or workbooks.
 */
#include "formats/office_stand_in.h"

#include "formats/docx_writer.h"
#include "formats/xlsx_writer.h"
#include "platform/app_error.h"

#include <vector>

namespace quillory {

namespace {

// A document or book used after its close, as the automation server reports it.
void ThrowIfDisconnected(bool closed) {
    if (closed)
        throw AppError(QStringLiteral("The object invoked has disconnected from its clients."), AppError::InvalidCall);
}

// An application used after its quit.
void ThrowIfUnavailable(bool quit) {
    if (quit)
        throw AppError(QStringLiteral("The remote server machine does not exist or is unavailable"),
                       AppError::ServerUnavailable);
}

class StandInDocument : public WordDocument {
public:
    void setBold(bool bold) override {
        check();
        m_doc.setBold(bold);
    }
    void typeText(const QString& text) override {
        check();
        m_doc.typeText(text);
    }
    void typeParagraph() override {
        check();
        m_doc.typeParagraph();
    }
    void saveAs(const QString& path) override {
        check();
        m_doc.save(path);
    }
    // The typed text stays in memory until the application is destroyed; a second close changes
    // nothing.
    void close() override { m_closed = true; }

private:
    void check() const { ThrowIfDisconnected(m_closed); }
    DocxDocument m_doc;
    bool m_closed = false;
};

class StandInWord : public WordApplication {
public:
    WordDocument& addDocument() override {
        check();
        // The document lives on the heap, so the returned reference survives the vector growing on
        // later adds.
        return *m_documents.emplace_back(std::make_unique<StandInDocument>());
    }
    void setDisplayAlerts(bool) override { check(); }
    void quit() override { m_quit = true; }

private:
    void check() const { ThrowIfUnavailable(m_quit); }
    std::vector<std::unique_ptr<StandInDocument>> m_documents;
    bool m_quit = false;
};

class StandInSheet : public ExcelSheet {
public:
    // Sheet calls are not checked, so they still work after the workbook is closed.
    QString cell(int row, int column) override { return m_sheet.cell(row, column); }
    void setCell(int row, int column, const QString& value) override { m_sheet.setCell(row, column, value); }
    void setColumnBold(int column, bool bold) override { m_sheet.setColumnBold(column, bold); }
    void autofitColumns() override { m_sheet.autofitColumns(); }
    const XlsxSheet& sheet() const { return m_sheet; }

private:
    XlsxSheet m_sheet;
};

class StandInWorkbook : public ExcelWorkbook {
public:
    ExcelSheet& activeSheet() override {
        check();
        return m_sheet;
    }
    void saveAs(const QString& path) override {
        check();
        m_sheet.sheet().save(path);
    }
    void close() override { m_closed = true; }

private:
    void check() const { ThrowIfDisconnected(m_closed); }
    StandInSheet m_sheet;
    bool m_closed = false;
};

class StandInExcel : public ExcelApplication {
public:
    ExcelWorkbook& addWorkbook() override {
        check();
        return *m_workbooks.emplace_back(std::make_unique<StandInWorkbook>());
    }
    void setDisplayAlerts(bool) override { check(); }
    void quit() override { m_quit = true; }

private:
    void check() const { ThrowIfUnavailable(m_quit); }
    std::vector<std::unique_ptr<StandInWorkbook>> m_workbooks;
    bool m_quit = false;
};

} // namespace

// Each call makes a separate application that shares no documents with any other.
std::unique_ptr<WordApplication> OfficeStandIn::createWord() {
    return std::make_unique<StandInWord>();
}

std::unique_ptr<ExcelApplication> OfficeStandIn::createExcel() {
    return std::make_unique<StandInExcel>();
}

} // namespace quillory
