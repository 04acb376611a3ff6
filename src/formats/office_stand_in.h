#pragma once

#include "platform/office.h"

namespace quillory {

/// The office applications as in-memory documents: Word documents saved as .docx, Excel workbooks
/// saved as .xlsx. They are always installed and never already running.
class OfficeStandIn : public Office {
public:
    std::unique_ptr<WordApplication> createWord() override;
    bool isWordRunning() override { return false; }
    std::unique_ptr<ExcelApplication> createExcel() override;
    bool isExcelRunning() override { return false; }
};

} // namespace quillory
