#include "window/help.h"

#include "core/workspace.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

namespace quillory {

QString HelpText(const QString& contactPage) {
    return QStringLiteral("Questions? Please contact Team Halvorn at ") + contactPage;
}

QString FilterHintText() {
    return QStringLiteral("Only get files with the specified file extension.\r\r"
                          "* for all files\r"
                          "txt for all txt files\r"
                          "htm for all htm files\r"
                          "etc.");
}

void ShowHelp(Workspace& ws) {
    const QString contactPage = ReadSetting(ws.settings, Keys::ContactPage);
    ws.ui.messageBox(HelpText(contactPage), ws.appTitle, Ui::Buttons::Ok, Ui::Icon::None);
}

void ShowFilterHint(Workspace& ws) {
    ws.ui.messageBox(FilterHintText(), ws.appTitle, Ui::Buttons::Ok, Ui::Icon::None);
}

} // namespace quillory
