#include "platform/office_stand_in.h"

#include "platform/app_error.h"

// Scaffolding: the documents arrive with the Word and Excel exports.
std::unique_ptr<WordApplication> OfficeStandIn::createWord() { throw AppError(QStringLiteral("Not available")); }

std::unique_ptr<ExcelApplication> OfficeStandIn::createExcel() { throw AppError(QStringLiteral("Not available")); }
