#pragma once

#include "platform/ui.h"

#include <deque>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

using namespace quillory;

/// A Ui answered from a script. It records every box, prompt and dialog with its exact texts, so
/// tests assert on what a person would see; a question or dialog without a scripted answer fails
/// the test loudly.
class ScriptedUi : public Ui {
public:
    struct Box {
        QString text;
        QString title;
        Buttons buttons;
        Icon icon;
    };
    struct Prompt {
        QString message;
        QString caption;
        QString prefilled;
    };
    struct Dialog {
        QString kind; // "open", "save" or "folder"
        QString title;
        QString filterOrStart;
        QString saveStart;     // the save dialog's start folder
        QString saveExtension; // what the save dialog adds to a name without one
    };

    Answer messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    QString prompt(const QString& message, const QString& caption, const QString& prefilled) override;
    QString openFiles(const QString& title, const QString& filter) override;
    QString saveFile(const QString& title, const QString& filter, const QString& startFolder,
                     const QString& extension) override;
    QString browseFolder(const QString& promptText, const QString& startFolder) override;
    bool yield() override;
    int pointer() const override { return m_pointer; }
    void setPointer(int pointer) override;
    void setProgress(double value) override { progressValues.push_back(value); }
    void setProgressText(const QString& text) override { progressTexts.append(text); }

    // The script.
    std::deque<Answer> answers; // for Yes/No boxes, in order
    std::deque<QString> promptAnswers;
    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers; // full paths as typed: a name without a dot gets the extension
    std::deque<QString> folderAnswers;
    /// Runs at every yield with the yield's number (1, 2, ...), to inject events mid-command.
    std::function<void(int)> onYield;
    /// What a yield answers when asked whether it handled events.
    bool yieldsHandleEvents = true;
    /// Runs when a box is shown, before it is answered.
    std::function<void(const Box&)> onBox;

    // What was seen.
    std::vector<Box> boxes;
    std::vector<Prompt> prompts;
    std::vector<Dialog> dialogs;
    std::vector<int> pointerHistory;
    std::vector<double> progressValues;
    QStringList progressTexts;
    int yields = 0;

    /// The texts of all boxes shown so far.
    QStringList boxTexts() const;

private:
    int m_pointer = Arrow;
};
