#pragma once

#include "platform/office.h"

#include <map>
#include <memory>
#include <set>
#include <utility>

#include <QStringList>

using namespace quillory;

/// An office that records every call in order ("Word.create", "Documents.add", "Font.Bold=true",
/// "TypeText(abc)", "cells(2,1)=name", "cells(2,2)?", "SaveAs(/t.doc)", ...). It can be told that
/// an application cannot be created, that one is already running, or that a named call fails. A
/// cell refuses a value longer than ExcelSheet::MaxCellLength, as the real ones do.
class FakeOffice : public Office {
public:
    std::unique_ptr<WordApplication> createWord() override;
    bool isWordRunning() override;
    std::unique_ptr<ExcelApplication> createExcel() override;
    bool isExcelRunning() override;

    /// Records `call`; throws when a call of that name (the text before "(", "=" or "?") is to fail.
    void record(const QString& call);

    bool wordCreationFails = false;
    bool excelCreationFails = false;
    bool wordRunning = false;
    bool excelRunning = false;
    /// Names of calls that throw, e.g. "SaveAs" or "TypeText".
    std::set<QString> failingCalls;

    QStringList calls;
    /// The sheet's cells as last assigned, by (row, column).
    std::map<std::pair<int, int>, QString> cells;
    /// Applications and documents created and not yet released.
    int alive = 0;
};
