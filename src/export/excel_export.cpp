#include "export/excel_export.h"

#include "core/entry_list.h"
#include "core/error_trap.h"
#include "export/text_decoding.h"
#include "platform/app_error.h"
#include "platform/office.h"
#include "platform/ui.h"

#include <memory>

namespace {

const QString Procedure = QStringLiteral("PushButton1_Click");
constexpr qsizetype MaxCellLength = 32767;

struct ExcelState {
    explicit ExcelState(Workspace& ws)
        : ws(ws), decoder([&ws](int i) { return IsWholeFileUtf8(ws.fs, ws.combinedList.text(i)); },
                          [this](const QString& text) { appendToContents(text); }) {}

    ExcelWorkbook& workbook() const {
        if (!book)
            throw AppError(QStringLiteral("Object variable or With block variable not set"), AppError::ObjectNotSet);
        return *book;
    }
    ExcelApplication& application() const {
        if (!app)
            throw AppError(QStringLiteral("Object variable or With block variable not set"), AppError::ObjectNotSet);
        return *app;
    }
    ExcelSheet& sheet() const { return workbook().activeSheet(); }
    Trap trap() const { return Trap(ws.errorBox(), ErrorLocation(QStringLiteral("Form1"), Procedure)); }

    // Read, append, assign. A full cell takes nothing more: the entry is marked as cut instead.
    void appendToContents(const QString& text) {
        if (cut)
            return;
        const int row = entry + 1;
        QString value = sheet().cell(row, 2);
        if (value.size() + text.size() > MaxCellLength) {
            qsizetype keep = MaxCellLength - value.size();
            if (keep > 0 && text.at(keep - 1).isHighSurrogate())
                --keep; // never half a character
            value += QStringView(text).left(keep);
            cut = true;
        } else {
            value += text;
        }
        sheet().setCell(row, 2, value);
    }

    Workspace& ws;
    std::unique_ptr<ExcelApplication> app;
    ExcelWorkbook* book = nullptr;
    EntryDecoder decoder;
    int entry = 0;
    bool cut = false;
    bool cutReported = false;
};

// Reported once per entry, after the cell has taken what it can.
void ReportCut(ExcelState& state, int i) {
    if (!state.cut || state.cutReported)
        return;
    state.cutReported = true;
    throw AppError(QStringLiteral("The contents of ") + state.ws.combinedList.text(i) +
                   QStringLiteral(" were cut to their first 32,767 characters, the most a cell can hold."));
}

} // namespace

bool IsExcelInstalled(Workspace& ws) {
    bool failed = false;
    try {
        failed = ws.platform.office.createExcel() == nullptr; // released at once, never quit
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) {
        ws.ui.messageBox(QStringLiteral("Error 842001. A normal instance of Excel could not be created.\r\n\r\n"
                                        "1. Please make sure Excel is installed on this computer.\r\n\r\n"
                                        "2. Please open Excel normally and make sure a blank spreadsheet opens "
                                        "immediately without any interrupting window (such as an Excel file "
                                        "recovery window).\r\n\r\n"
                                        "3. Please make sure that when you double-click on a XLS or XLSX file that "
                                        "Excel opens normally without any interrupting messages.\r\n\r\n"
                                        "4. All versions of Excel are supported by this software except for the "
                                        "rare Excel Starter and Student editions."),
                         ws.appTitle, Ui::Buttons::Ok, Ui::Icon::None);
    }
    return !failed;
}

bool IsExcelRunning(Workspace& ws) {
    try {
        return ws.platform.office.isExcelRunning();
    } catch (const std::exception&) {
        return false;
    }
}

bool WarnExcelRunning(Workspace& ws) {
    if (!IsExcelRunning(ws))
        return false;
    const Ui::Answer answer =
        ws.ui.messageBox(QStringLiteral("Excel may be open. It is recommended that you close Excel first.\r"
                                        "Use Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.\r\n\r\n"
                                        "Would you like to proceed anyway?"),
                         ws.appTitle, Ui::Buttons::YesNo, Ui::Icon::None);
    return answer != Ui::Answer::Yes;
}

ExportFormat ExcelExportFormat(Workspace& ws) {
    auto state = std::make_shared<ExcelState>(ws);
    ExportFormat format;
    format.filter = QStringLiteral("Excel Files (*.xl*)|*.xl*|");
    format.procedure = Procedure;
    format.checksBeforeDialog = [&ws] { return IsExcelInstalled(ws) && !WarnExcelRunning(ws); };
    format.documentStart = [state](const QString&) {
        Trap trap = state->trap();
        trap(ExportLine::DocumentStart, [&] { state->app = state->ws.platform.office.createExcel(); });
        trap.more([&] { state->book = &state->application().addWorkbook(); });
        trap.more([&] { state->sheet().setCell(1, 1, QStringLiteral("File Name")); });
        if (state->ws.contentsSelected)
            trap.more([&] { state->sheet().setCell(1, 2, QStringLiteral("File Content")); });
    };
    format.entryHeader = [state](const QString&, int i, const QString& name) {
        state->entry = i;
        state->cut = state->cutReported = false;
        state->sheet().setCell(i + 1, 1, name);
    };
    format.contentsChunk = [state](const QString&, int i, const QByteArray& chunk) {
        state->entry = i;
        state->decoder.feed(i, chunk);
        ReportCut(*state, i);
    };
    format.endOfContents = [state](const QString&, int i) {
        state->entry = i;
        state->decoder.finish(i);
        ReportCut(*state, i);
    };
    format.save = [state](const QString& target) {
        Trap trap = state->trap();
        trap(ExportLine::Save, [&] { state->sheet().setColumnBold(1, true); });
        trap.more([&] { state->sheet().autofitColumns(); });
        trap.more([&] { state->application().setDisplayAlerts(false); });
        trap.more([&] { state->workbook().saveAs(target); });
        trap.more([&] { state->workbook().close(); });
        trap.more([&] { state->application().quit(); });
        state->book = nullptr;
        state->app.reset();
    };
    return format;
}

void ExportExcel(Workspace& ws) {
    RunExport(ws, ExcelExportFormat(ws));
}
