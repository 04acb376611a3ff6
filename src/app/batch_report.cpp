#include "app/batch_report.h"

#include "app/close_signals.h"
#include "core/path_rules.h"
#include "platform/visible_names.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>
#include <variant>

namespace quillory {

namespace {

// One line, whatever line breaks the description holds.
QString OnOneLine(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace

void PrintBatchLine(const QString& line) {
    std::fputs(("quillory: " + WithVisibleControls(line) + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

BatchReport::BatchReport(QString output, bool verbose)
    : m_output(std::move(output)), m_verbose(verbose), m_terminal(::isatty(STDERR_FILENO) == 1) {
    m_clock.start();
}

void BatchReport::reportFailure(const QString& line) {
    report(line);
    m_failed = true;
}

void BatchReport::tell(const ExportFact& fact) {
    if (const auto* begun = std::get_if<ExportEntryBegun>(&fact)) {
        showProgress(*begun);
    } else if (const auto* progress = std::get_if<ExportProgress>(&fact)) {
        if (progress->position == 0)
            clearLine(); // the walk has ended
    } else if (const auto* failure = std::get_if<ExportFailure>(&fact)) {
        reportFailure(failureLine(*failure));
    }
    // The end is the command's to tell.
}

Ui::Answer BatchReport::messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) {
    Q_UNUSED(title);
    Q_UNUSED(icon);
    // No question is expected: each is refused.
    reportFailure(buttons != Buttons::Ok ? text + QStringLiteral(" No.") : text);
    return buttons != Buttons::Ok ? Answer::No : Answer::Ok;
}

void BatchReport::showError(const ErrorReport& failure) {
    reportFailure(withPlace(OnOneLine(failure.description), failure));
}

bool BatchReport::yield() {
    // Ctrl+C during the walk: nothing has been written, so nothing is left to finish.
    if (Interrupted() && !m_exporting) {
        report(QStringLiteral("interrupted before the export began"));
        std::_Exit(InterruptedStatus);
    }
    return false; // nothing else runs here
}

// At most ten lines a second, and always the last entry's.
void BatchReport::showProgress(const ExportEntryBegun& begun) {
    if (!m_terminal || Interrupted() || (m_clock.elapsed() < 100 && begun.position != begun.count))
        return;
    m_clock.restart();
    const QString line = QStringLiteral("[%1/%2] %3")
                             .arg(begun.position)
                             .arg(begun.count)
                             .arg(ExtractFileName(begun.path, PathStyle::Posix));
    std::fputs(("\r\033[K" + WithVisibleControls(line.left(200))).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    m_lineShown = true;
}

void BatchReport::clearLine() {
    if (m_lineShown)
        std::fputs("\r\033[K", stderr);
    m_lineShown = false;
}

void BatchReport::report(const QString& line) {
    clearLine();
    PrintBatchLine(line);
}

// "PATH: description", naming what failed: the entry being read, or the output for the steps that
// write it. A description that names its file already reads well alone.
QString BatchReport::failureLine(const ExportFailure& failure) const {
    const QString description = OnOneLine(failure.report.description);
    const QString subject = failure.during == ExportFailure::While::ReadingEntry ? failure.path : m_output;
    const auto names = [&](const QString& path) { return !path.isEmpty() && description.contains(path); };
    const bool alone = subject.isEmpty() || names(subject) || names(failure.path);
    return withPlace(alone ? description : subject + QStringLiteral(": ") + description, failure.report);
}

// Where in the program it was met is for --verbose.
QString BatchReport::withPlace(const QString& line, const ErrorReport& failure) const {
    if (!m_verbose)
        return line;
    return line + QStringLiteral(" (") + failure.location + QStringLiteral("at line ") + QString::number(failure.line) +
           u')';
}

} // namespace quillory
