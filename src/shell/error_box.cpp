/*
 * Builds the text of an application error message and shows it in a warning box. ErrorLocation
 * names where the error happened, and ApplicationErrorText adds the description, the line number
 * and a request to email a screenshot to the support address.
 */
#include "shell/error_box.h"

#include "platform/ui.h"

namespace {
const QString BuildDate = QStringLiteral("2021/08/31");
}

QString ErrorLocation(const QString& object, const QString& procedure, const QString& project) {
    // The build stamp follows the project with no separator, and a trailing blank is kept so the
    // caller can append "at line N".
    return QStringLiteral("in ") + project + BuildDate + u'.' + object + u'.' + procedure + u' ';
}

QString ApplicationErrorText(const QString& description, const QString& location, int line,
                             const QString& supportAddress) {
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") + QString::number(line) +
           QStringLiteral("\r\r") + QStringLiteral("Please email screenshot of this message to ") + supportAddress;
}

void ErrorBox::show(const QString& location, int line, const QString& description) const {
    ui.messageBox(ApplicationErrorText(description, location, line, supportAddress), title, Ui::Buttons::Ok,
                  Ui::Icon::Warning);
}

void ShowApplicationError(const ErrorBox& box, const QString& location, int line, const QString& description) {
    box.show(location, line, description);
}
