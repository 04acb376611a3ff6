/*
 * Builds a failure box's text from an ErrorReport and shows it as a warning with one OK button.
 */
#include "platform/ui.h"

namespace quillory {

QString ErrorReport::boxText() const {
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") + QString::number(line) +
           QStringLiteral("\r\r") + QStringLiteral("Please email screenshot of this message to ") + supportAddress;
}

void Ui::showError(const ErrorReport& report) {
    messageBox(report.boxText(), report.title, Buttons::Ok, Icon::Warning);
}

} // namespace quillory
