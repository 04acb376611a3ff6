#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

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

/// The short guide F1 shows, as HTML: what the two lists are, how to add, filter, see and export,
/// and the keys. Commands are named in <b>, as their buttons and menu items read; keys in <code>.
/// `readMore` closes it: where the manual and the contact page are.
QString GuideHtml(const QString& readMore);

/// The guide in a window of its own beside the main window, which stays usable while it is open.
class HelpGuide : public QDialog {
    Q_OBJECT
public:
    HelpGuide(const QString& readMore, QWidget* parent);
    /// The guide as it reads, without its markup.
    QString plainText() const;

private:
    QTextBrowser* m_text;
};

} // namespace quillory
