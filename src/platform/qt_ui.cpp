#include "platform/qt_ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStandardPaths>

namespace quillory {

namespace {

// Without a folder of its own the dialog would open wherever the last dialog of the process was.
QString SaveFolder(const QString& startFolder) {
    if (!startFolder.isEmpty() && QFileInfo(startFolder).isDir())
        return startFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

QtUi::QtUi(QWidget* owner, Hooks hooks) : m_owner(owner), m_hooks(std::move(hooks)) {}

QString QtUi::displayText(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

QString QtUi::qtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts.at(i);
        if (name.isEmpty())
            continue;
        QString pattern = parts.at(i + 1);
        pattern.replace(u';', u' ');
        if (pattern == QStringLiteral("*.*"))
            pattern = QStringLiteral("*");
        QString label = name;
        const int open = static_cast<int>(label.lastIndexOf(u'('));
        if (open > 0)
            label = label.left(open).trimmed();
        filters.append(label + QStringLiteral(" (") + pattern + u')');
    }
    return filters.join(QStringLiteral(";;"));
}

Ui::Answer QtUi::messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) {
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, title, displayText(text),
                    buttons == Buttons::Ok ? QMessageBox::Ok : (QMessageBox::Yes | QMessageBox::No), m_owner);
    box.setTextFormat(Qt::PlainText);
    if (buttons == Buttons::YesNoDefaultNo)
        box.setDefaultButton(QMessageBox::No);
    const int result = box.exec();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QString QtUi::prompt(const QString& message, const QString& caption, const QString& prefilled) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(m_owner, caption, displayText(message), QLineEdit::Normal, prefilled, &ok);
    return ok ? answer : QString();
}

QString QtUi::openFiles(const QString& title, const QString& filter) {
    QFileDialog dialog(m_owner, title, QString(), qtFilter(filter));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return joinChosenFiles(dialog.selectedFiles());
}

QString QtUi::joinChosenFiles(const QStringList& chosen) {
    if (chosen.size() <= 1)
        return chosen.value(0);
    // Several files come back as one folder followed by the names under it, NUL-separated. Files
    // of one folder give that folder and bare names; files of several folders (a typed path, a
    // recent-files view) give the folder they share and the paths below it, so each keeps its own.
    QStringList shared = QFileInfo(chosen.first()).absolutePath().split(u'/');
    for (const QString& path : chosen) {
        const QStringList parts = QFileInfo(path).absolutePath().split(u'/');
        qsizetype same = 0;
        while (same < shared.size() && same < parts.size() && shared.at(same) == parts.at(same))
            ++same;
        shared.resize(same);
    }
    QString folder = shared.join(u'/');
    if (folder.isEmpty())
        folder = QStringLiteral("/");
    const qsizetype skip = folder == QStringLiteral("/") ? 1 : folder.size() + 1;
    QStringList parts{folder};
    for (const QString& path : chosen)
        parts.append(QFileInfo(path).absoluteFilePath().mid(skip));
    return parts.join(QChar(0));
}

QString QtUi::saveFile(const QString& title, const QString& filter, const QString& startFolder,
                       const QString& extension) {
    // A folder, not a file name, so the name field starts empty.
    QFileDialog dialog(m_owner, title, SaveFolder(startFolder), qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The export asks its own question, naming the file with its extension.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(extension);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QString QtUi::browseFolder(const QString& promptText, const QString& startFolder) {
    const QString start = (!startFolder.isEmpty() && QFileInfo(startFolder).isDir()) ? startFolder : QString();
    QString chosen = QFileDialog::getExistingDirectory(m_owner, promptText, start, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return {};
    while (chosen.size() > 1 && chosen.endsWith(u'/'))
        chosen.chop(1);
    return chosen;
}

bool QtUi::yield() {
    // Long commands yield per item, tens of thousands of times; a turn of the event loop every few
    // milliseconds keeps the window painting and answering without paying for each of them.
    if (m_sinceYield.isValid() && m_sinceYield.elapsed() < 5)
        return false;
    QCoreApplication::processEvents();
    m_sinceYield.start();
    return true;
}

void QtUi::setPointer(int pointer) {
    m_pointer = pointer;
    if (m_hooks.pointerChanged)
        m_hooks.pointerChanged(pointer);
}

void QtUi::setProgress(double value) {
    if (m_hooks.progressChanged)
        m_hooks.progressChanged(value);
}

void QtUi::setProgressText(const QString& text) {
    if (m_hooks.progressTextChanged)
        m_hooks.progressTextChanged(text);
}

} // namespace quillory
