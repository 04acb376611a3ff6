#pragma once

#include <QString>

namespace quillory {

/// A failure in its parts, as a command's error box shows it.
struct ErrorReport {
    QString title;
    QString description;
    QString location; ///< "in " + project + build date + "." + object + "." + procedure + " "
    int line = 0;     ///< the number of the last statement reached
    QString supportAddress;

    /// The box's text, exactly: description, CR LF, location, "at line ", number, CR CR, request.
    QString boxText() const;
};

/// Everything the program's commands ask of the window system: boxes, prompts, the file and
/// folder dialogs, the message-loop yield, the window's pointer and the progress display.
class Ui {
public:
    /// YesNoDefaultNo: a question whose Yes risks something, so Enter answers No.
    enum class Buttons { Ok, YesNo, YesNoDefaultNo };
    enum class Icon { None, Warning };
    enum class Answer { Ok, Yes, No };

    /// Pointer values of the window.
    static constexpr int Arrow = 0;
    static constexpr int Hourglass = 11;
    static constexpr int Custom = 99;

    virtual ~Ui() = default;

    /// Shows a modal box; CR, LF and CR LF in the text all break lines. Returns the button pressed.
    virtual Answer messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) = 0;
    /// Shows a failure. By default a warning box with one OK button, holding report.boxText() under
    /// report.title; a Ui without a person may report it otherwise.
    virtual void showError(const ErrorReport& report);
    /// A one-line text prompt; returns the typed text, or empty text on cancel.
    virtual QString prompt(const QString& message, const QString& caption, const QString& prefilled) = 0;
    /// The open-file dialog with multiple selection. `filter` is in the "Name|pattern|Name|pattern|" form.
    /// Returns one full path for one file; for several, a folder and the names below it (bare names
    /// when they share that folder) joined by NUL characters; empty text on cancel.
    virtual QString openFiles(const QString& title, const QString& filter) = 0;
    /// The save dialog without an overwrite prompt of its own, opening on `startFolder` (empty or
    /// missing: the documents folder when it exists, else the home folder) with an empty name field.
    /// A typed name without a dot gets "." + `extension`, so the file opens by its name. Returns
    /// the full path; empty text on cancel.
    virtual QString saveFile(const QString& title, const QString& filter, const QString& startFolder,
                             const QString& extension) = 0;
    /// The modal folder chooser, opening at `startFolder` when it exists. Returns the chosen folder
    /// ("/" for the root, otherwise no trailing separator) or empty text on cancel.
    virtual QString browseFolder(const QString& promptText, const QString& startFolder) = 0;
    /// Lets the message loop handle pending events.
    /// Returns whether other work may have run meanwhile (events were handled).
    virtual bool yield() = 0;
    virtual int pointer() const = 0;
    virtual void setPointer(int pointer) = 0;
    /// The progress bar: a percentage 0..100 and its text.
    virtual void setProgress(double value) = 0;
    virtual void setProgressText(const QString& text) = 0;
};

} // namespace quillory
