#include "export/excel_export.h"

#include "core/error_trap.h"
#include "export/office_checks.h"
#include "export/text_decoding.h"
#include "platform/app_error.h"
#include "platform/office.h"
#include "platform/ui.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace quillory {

namespace {

const QString Procedure = QStringLiteral("PushButton1_Click");
// Counted in UTF-16 units of the text as a reader sees it, the count Excel's LEN gives; every
// number in the messages counts the same way.
constexpr qsizetype MaxCellLength = ExcelSheet::MaxCellLength;
// The files a report of many cuts names before it only counts the rest.
constexpr qsizetype NamedCuts = 5;

// 32767 as "32,767".
QString Grouped(qint64 n) {
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

QString CutMessage(const QString& path, qsizetype kept) {
    return QStringLiteral("The contents of ") + path + QStringLiteral(" were cut to their first ") + Grouped(kept) +
           QStringLiteral(" characters, as a cell holds at most ") + Grouped(MaxCellLength) + u'.';
}

struct Cut {
    QString path;
    qsizetype kept;
};

// All the cuts of an export in one text: a single cut reads as it would on its own, more are
// counted, the first few named.
QString CutsMessage(const std::vector<Cut>& named, qint64 count) {
    if (count == 1)
        return CutMessage(named.front().path, named.front().kept);
    QString text = QStringLiteral("The contents of ") + Grouped(count) +
                   QStringLiteral(" files were cut to fit their cells, as a cell holds at most ") +
                   Grouped(MaxCellLength) + QStringLiteral(" characters:\r\n");
    for (const Cut& cut : named)
        text += QStringLiteral("\r\n") + cut.path + QStringLiteral(" (first ") + Grouped(cut.kept) +
                QStringLiteral(" characters kept)");
    if (count > static_cast<qint64>(named.size()))
        text +=
            QStringLiteral("\r\nand ") + Grouped(count - static_cast<qint64>(named.size())) + QStringLiteral(" more.");
    return text;
}

struct ExcelState {
    ExcelState(Workspace& workspace, CutReport cutReport)
        : ws(workspace), how(cutReport),
          decoder(workspace.fs, [this](const QString& text) { appendToContents(text); }) {}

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
        QString value = sheet().cell(row, 2);
        if (value.size() + text.size() > MaxCellLength) {
            qsizetype keep = std::max<qsizetype>(MaxCellLength - value.size(), 0);
            // Never half a character: a pair lying across the limit goes whole.
            if (keep > 0 && text.at(keep - 1).isHighSurrogate() && text.at(keep).isLowSurrogate())
                --keep;
            else if (keep == 0 && !value.isEmpty() && value.back().isHighSurrogate() && !text.isEmpty() &&
                     text.front().isLowSurrogate())
                value.chop(1);
            value += QStringView(text).left(keep);
            cut = true;
            kept = value.size();
        } else {
            value += text;
        }
        sheet().setCell(row, 2, value);
    }

    Workspace& ws;
    CutReport how;
    std::unique_ptr<ExcelApplication> app;
    ExcelWorkbook* book = nullptr;
    EntryDecoder decoder;
    // The entry's row: one after the last written, as an entry left out (the target) takes none.
    int row = 1;
    bool cut = false;
    qsizetype kept = 0;
    bool cutReported = false;
    // The export's cuts so far, for the one report at the end.
    qint64 cutCount = 0;
    std::vector<Cut> namedCuts;
};

// Once per entry, after the cell has taken what it can: at once, or kept for the end.
void ReportCut(ExcelState& state, const ExportEntry& entry) {
    if (!state.cut || state.cutReported)
        return;
    state.cutReported = true;
    if (state.how == CutReport::PerFile)
        throw AppError(CutMessage(entry.path, state.kept));
    ++state.cutCount;
    if (static_cast<qsizetype>(state.namedCuts.size()) < NamedCuts)
        state.namedCuts.push_back({entry.path, state.kept});
}

} // namespace

bool IsExcelInstalled(Workspace& ws) {
    return OfficeApplicationStarts(
        ws, [&ws] { return ws.office.createExcel() != nullptr; },
        QStringLiteral("Error 842001. A normal instance of Excel could not be created.\r\n\r\n"
                       "1. Please make sure Excel is installed on this computer.\r\n\r\n"
                       "2. Please open Excel normally and make sure a blank spreadsheet opens "
                       "immediately without any interrupting window (such as an Excel file "
                       "recovery window).\r\n\r\n"
                       "3. Please make sure that when you double-click on a XLS or XLSX file that "
                       "Excel opens normally without any interrupting messages.\r\n\r\n"
                       "4. All versions of Excel are supported by this software except for the "
                       "rare Excel Starter and Student editions."));
}

bool IsExcelRunning(Workspace& ws) {
    return OfficeApplicationRuns([&ws] { return ws.office.isExcelRunning(); });
}

bool WarnExcelRunning(Workspace& ws) {
    return OfficeApplicationRunningStops(
        ws, [&ws] { return ws.office.isExcelRunning(); },
        QStringLiteral("Excel may be open. It is recommended that you close Excel first.\r"
                       "Use Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.\r\n\r\n"
                       "Would you like to proceed anyway?"));
}

ExportFormat ExcelExportFormat(Workspace& ws) {
    return ExcelExportFormat(ws, CutReport::OncePerExport);
}

ExportFormat ExcelExportFormat(Workspace& ws, CutReport how) {
    auto state = std::make_shared<ExcelState>(ws, how);
    ExportFormat format;
    format.filter = QStringLiteral("Excel Files (*.xl*)|*.xl*|");
    format.extension = QStringLiteral("xlsx");
    format.procedure = Procedure;
    format.checksBeforeDialog = [&ws] { return IsExcelInstalled(ws) && !WarnExcelRunning(ws); };
    format.documentStart = [state](const QString&) {
        state->cutCount = 0;
        state->namedCuts.clear();
        state->row = 1;
        Trap trap = state->trap();
        trap(ExportLine::DocumentStart, [&] { state->app = state->ws.office.createExcel(); });
        trap.more([&] { state->book = &state->application().addWorkbook(); });
        trap.more([&] { state->sheet().setCell(1, 1, QStringLiteral("File Name")); });
        if (state->ws.contentsSelected)
            trap.more([&] { state->sheet().setCell(1, 2, QStringLiteral("File Content")); });
    };
    format.entryHeader = [state](const QString&, const ExportEntry& entry) {
        state->cut = state->cutReported = false;
        state->sheet().setCell(++state->row, 1, entry.displayName);
    };
    format.contentsChunk = [state](const QString&, const ExportEntry& entry, const QByteArray& chunk) {
        state->decoder.feed(entry, chunk);
        ReportCut(*state, entry);
    };
    format.endOfContents = [state](const QString&, const ExportEntry& entry) {
        state->decoder.finish(entry);
        ReportCut(*state, entry);
    };
    format.save = [state](const QString& target) {
        Trap trap = state->trap();
        trap(ExportLine::Save, [&] { state->sheet().setColumnBold(1, true); });
        trap.more([&] { state->sheet().autofitColumns(); });
        trap.more([&] { state->application().setDisplayAlerts(false); });
        bool saved = false;
        trap.more([&] {
            state->workbook().saveAs(target);
            saved = true;
        });
        trap.more([&] { state->workbook().close(); });
        trap.more([&] { state->application().quit(); });
        state->book = nullptr;
        state->app.reset();
        // A cut is the format's limit, not a failure: the book holds every entry. It is told once,
        // about the book that was written, before "Done.".
        if (saved && state->cutCount > 0)
            trap.more([&] {
                state->ws.ui.messageBox(CutsMessage(state->namedCuts, state->cutCount), state->ws.appTitle,
                                        Ui::Buttons::Ok, Ui::Icon::None);
            });
    };
    return format;
}

void ExportExcel(Workspace& ws) {
    RunExport(ws, ExcelExportFormat(ws));
}

} // namespace quillory
