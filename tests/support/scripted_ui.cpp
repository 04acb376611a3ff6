/*
 * Records each message box, prompt and dialog the code under test opens, and answers it from
 * queues the test fills beforehand, in order. Each kind of call has its own queue. An empty queue
 * fails the test without stopping it and gives a fallback answer.
 */
#include "scripted_ui.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace quillory;

namespace {
// Takes the oldest scripted answer; on an empty queue, adds a non-fatal failure and returns
// `fallback`.
template <class T> T take(std::deque<T>& queue, const char* what, T fallback) {
    if (queue.empty()) {
        ADD_FAILURE() << "ScriptedUi: no scripted answer for " << what;
        return fallback;
    }
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}
} // namespace

Ui::Answer ScriptedUi::messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) {
    boxes.push_back({text, title, buttons, icon});
    if (onBox)
        onBox(boxes.back());
    // A box with only an Ok button uses up no scripted answer; any other takes one, or No when
    // none is left.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return take(answers, qPrintable(QStringLiteral("the question: ") + text), Answer::No);
}

QString ScriptedUi::prompt(const QString& message, const QString& caption, const QString& prefilled) {
    prompts.push_back({message, caption, prefilled});
    return take(promptAnswers, qPrintable(QStringLiteral("the prompt: ") + message), QString());
}

QString ScriptedUi::openFiles(const QString& title, const QString& filter) {
    dialogs.push_back({QStringLiteral("open"), title, filter, {}, {}});
    return take(openAnswers, "the open-file dialog", QString());
}

QString ScriptedUi::saveFile(const QString& title, const QString& filter, const QString& startFolder,
                             const QString& extension) {
    dialogs.push_back({QStringLiteral("save"), title, filter, startFolder, extension});
    const QString typed = take(saveAnswers, "the save dialog", QString());
    // As the real dialog completes a typed name (its default suffix): only a name without any dot.
    const QString name = typed.mid(std::max(typed.lastIndexOf(u'/'), typed.lastIndexOf(u'\\')) + 1);
    if (typed.isEmpty() || extension.isEmpty() || name.contains(u'.'))
        return typed;
    return typed + u'.' + extension;
}

QString ScriptedUi::browseFolder(const QString& promptText, const QString& startFolder) {
    dialogs.push_back({QStringLiteral("folder"), promptText, startFolder, {}, {}});
    return take(folderAnswers, "the folder chooser", QString());
}

bool ScriptedUi::yield() {
    ++yields;
    // The hook sees the count after it is raised, so the first call passes 1.
    if (onYield)
        onYield(yields);
    return yieldsHandleEvents;
}

void ScriptedUi::setPointer(int pointer) {
    m_pointer = pointer;
    // Every value set is recorded, repeats included.
    pointerHistory.push_back(pointer);
}

QStringList ScriptedUi::boxTexts() const {
    QStringList texts;
    for (const Box& box : boxes)
        texts.append(box.text);
    return texts;
}
