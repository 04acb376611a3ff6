/*
 * Builds the location and text of an error message and delivers it as an ErrorReport. It goes to
 * the box's receiver when one is set, otherwise to the Ui.
 */
#include "core/error_box.h"

#include "platform/ui.h"

namespace quillory {

namespace {
const QString BuildDate = QStringLiteral("2021/08/31");
}

QString ErrorLocation(const QString& object, const QString& procedure, const QString& project) {
    // For object "Form1" and procedure "Form_Load" this gives "in Quillory", the build date, then
    // ".Form1.Form_Load " with its trailing space.
    return QStringLiteral("in ") + project + BuildDate + u'.' + object + u'.' + procedure + u' ';
}

QString ApplicationErrorText(const QString& description, const QString& location, int line,
                             const QString& supportAddress) {
    // The title is left empty because only the box text is wanted.
    return ErrorReport{QString(), description, location, line, supportAddress}.boxText();
}

void ErrorBox::show(const QString& location, int line, const QString& description) const {
    const ErrorReport report{title, description, location, line, supportAddress};
    if (receiver)
        receiver(report);
    else
        ui.showError(report);
}

void ShowApplicationError(const ErrorBox& box, const QString& location, int line, const QString& description) {
    box.show(location, line, description);
}

} // namespace quillory
