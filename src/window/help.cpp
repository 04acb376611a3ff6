/*
 * Builds the help texts and shows them. HelpText and FilterHintText return fixed wording, with the
 * contact page read from the settings appended to the first. ShowHelp and ShowFilterHint pass
 * those texts to the workspace's message box under the application title, with an OK button and no
 * icon. GuideHtml builds a fixed HTML guide and ends it with the caller's read-more text.
 * HelpGuide shows that HTML in a non-modal window with a Close button, and plainText gives back
 * what it reads without markup.
 */
#include "window/help.h"

#include "core/workspace.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace quillory {

// The contact page is appended exactly as given, right after the space that ends the fixed
// sentence, with nothing added after it.
QString HelpText(const QString& contactPage) {
    return QStringLiteral("Questions? Please contact Team Halvorn at ") + contactPage;
}

QString FilterHintText() {
    // Lines are broken by CR alone, and the doubled CR leaves a blank line between the first
    // sentence and the examples.
    return QStringLiteral("Only get files with the specified file extension.\r\r"
                          "* for all files\r"
                          "txt for all txt files\r"
                          "htm for all htm files\r"
                          "etc.");
}

// The contact page is read from the settings on each call, so a changed setting shows the next
// time the message opens.
void ShowHelp(Workspace& ws) {
    const QString contactPage = ReadSetting(ws.settings, Keys::ContactPage);
    ws.ui.messageBox(HelpText(contactPage), ws.appTitle, Ui::Buttons::Ok, Ui::Icon::None);
}

// Uses the same message box, title and buttons as ShowHelp, but the text is fixed and needs no
// setting.
void ShowFilterHint(Workspace& ws) {
    ws.ui.messageBox(FilterHintText(), ws.appTitle, Ui::Buttons::Ok, Ui::Icon::None);
}

// The read-more text is escaped before its CRs become <br>. Markup characters in it therefore show
// as text, while its line breaks survive. If the replace ran first, the inserted tags would be
// escaped and shown literally.
QString GuideHtml(const QString& readMore) {
    return QStringLiteral(
               "<h3>Quillory lists files with their contents, ready to print.</h3>"
               "<p><b>The file list</b> (at the top) holds files you name one by one: "
               "<b>Add File(s)</b> (<code>Alt+A</code>), <b>Add All File(s) In Folder</b> (<code>Alt+I</code>: "
               "every file of one extension in a folder and its subfolders), or files dropped on it.</p>"
               "<p><b>The folder list</b> (in the middle) holds folders: <b>Add Folder(s)</b> (<code>Alt+D</code>), "
               "<b>Add All Subfolders In Folder</b> (<code>Alt+U</code>), or folders dropped on it. "
               "Each folder stands for all its files, and those of its subfolders, whose extension the filter "
               "box names.</p>"
               "<p>What is listed: the file list's files, then each folder's files.</p>"
               "<h4>1. Filter</h4>"
               "<p>Type extensions in the filter box under the folder list: <code>*</code> for every file, "
               "<code>txt</code>, or several as <code>cpp,h</code>. The folders are listed again when you pause "
               "typing or press <code>Enter</code>; the line at the bottom counts the files that will be "
               "listed.</p>"
               "<h4>2. Thin the list</h4>"
               "<p><b>Remove Filenames Containing X</b> (<code>Alt+M</code>) and <b>Remove Filenames Not Cont. "
               "X</b> (<code>Alt+N</code>) remove every file whose path contains, or does not contain, a text; "
               "for the folders' files they stay in force until <b>Clear Removals</b> in the Edit menu. "
               "Double-click an entry, or select it and press <code>Delete</code>, to remove it from its list; "
               "<b>Clear List</b> empties a list.</p>"
               "<h4>3. See what will be listed</h4>"
               "<p><b>Listed Files</b> in the View menu (<code>Ctrl+L</code>) shows every file in the order of "
               "the listing, with its folder and size; select files there and <b>Leave Out</b> to drop "
               "them.</p>"
               "<h4>4. Export</h4>"
               "<p>Choose the <b>Content Options</b> (the names only, or the contents too) and the "
               "<b>Filename Options</b> (the path, or the name only), then <b>Export To Text File</b> "
               "(<code>Alt+T</code>), <b>Export To RTF File</b> (<code>Alt+R</code>), <b>Export To MS Word "
               "File</b> (<code>Alt+W</code>) or <b>Export To Excel File</b> (<code>Alt+X</code>). The File "
               "menu also prints and writes PDF, Markdown and HTML; <b>Copy Listing</b> in the Edit menu "
               "(<code>Ctrl+Shift+C</code>) puts the listing on the clipboard. <code>Esc</code> stops an "
               "export: what was written so far is kept.</p>"
               "<h4>Keys</h4>"
               "<p><code>Tab</code> goes through the window in reading order; <code>Alt</code> and the "
               "underlined letter presses a button or opens a menu; <code>F1</code> shows this guide.</p>"
               "<p>") +
           readMore.toHtmlEscaped().replace(u'\r', QStringLiteral("<br>")) + QStringLiteral("</p>");
}

HelpGuide::HelpGuide(const QString& readMore, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HelpGuide"));
    setWindowTitle(QStringLiteral("Quillory Help"));
    // Non-modal, so the main window keeps taking input while the guide is open.
    setModal(false);
    m_text = new QTextBrowser(this);
    // With this off, a link in the guide is not handed to the system's browser.
    m_text->setOpenExternalLinks(false);
    m_text->setHtml(GuideHtml(readMore));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so rejected is the signal it emits.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    // Fixed starting size in pixels; the person can resize it afterwards.
    resize(560, 620);
}

QString HelpGuide::plainText() const {
    // Reads the browser's current document, so it reflects the HTML that was set.
    return m_text->toPlainText();
}

} // namespace quillory
