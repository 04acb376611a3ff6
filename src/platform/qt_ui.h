#pragma once

#include "platform/ui.h"

#include <functional>

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

namespace quillory {

/// The Ui of the real window: Qt's message boxes, input dialog and file dialogs, modal over the
/// owner window. The window draws the pointer and the progress bar through the hooks.
class QtUi : public Ui {
public:
    struct Hooks {
        std::function<void(int)> pointerChanged;
        std::function<void(double)> progressChanged;
        std::function<void(const QString&)> progressTextChanged;
    };

    QtUi(QWidget* owner, Hooks hooks);

    Answer messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    QString prompt(const QString& message, const QString& caption, const QString& prefilled) override;
    QString openFiles(const QString& title, const QString& filter) override;
    QString saveFile(const QString& title, const QString& filter, const QString& startFolder,
                     const QString& extension) override;
    QString browseFolder(const QString& promptText, const QString& startFolder) override;
    bool yield() override;
    int pointer() const override { return m_pointer; }
    void setPointer(int pointer) override;
    void setProgress(double value) override;
    void setProgressText(const QString& text) override;

    /// "Name|pattern|Name|pattern|" as Qt's name filters; "*.*" becomes "*", which Qt needs to
    /// show names without a dot too.
    static QString qtFilter(const QString& filter);
    /// The open dialog's chosen files in the one-text form of Ui::openFiles.
    static QString joinChosenFiles(const QStringList& chosen);
    /// Text with CR, LF and CR LF all as line breaks, as a box shows it.
    static QString displayText(const QString& text);

private:
    QPointer<QWidget> m_owner;
    Hooks m_hooks;
    int m_pointer = Arrow;
    QElapsedTimer m_sinceYield;
};

} // namespace quillory
