#pragma once

#include <QString>

namespace quillory {

class Workspace;

/// The help message: the request to get in touch, directly followed by the contact page's address.
QString HelpText(const QString& contactPage);

/// What to type into the extension filter; lines broken by CR alone.
QString FilterHintText();

/// Shows the help message (button "Help").
void ShowHelp(Workspace& ws);

/// Shows the filter hint (button "?").
void ShowFilterHint(Workspace& ws);

} // namespace quillory
