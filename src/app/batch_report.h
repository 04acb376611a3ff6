#pragma once

#include "export/export_frame.h"
#include "platform/ui.h"

#include <QElapsedTimer>
#include <QString>

namespace quillory {

/// The shell's status for a program ended by Ctrl+C (128 + SIGINT).
constexpr int InterruptedStatus = 130;

/// One line on standard error: "quillory: " and the line, its control characters made visible
/// (a file name can hold any).
void PrintBatchLine(const QString& line);

/// The batch mode's window: answers the frame without a person (the save dialog gives the output,
/// each question is refused) and renders what the export tells on standard error. A failure is
/// one line naming the entry read or the output written; on a terminal, the entry being written
/// shows as "[i/n] NAME" on one line updated in place.
class BatchReport : public Ui {
public:
    BatchReport(QString output, bool verbose);

    /// Whether a failure was reported.
    bool failed() const { return m_failed; }
    /// A line for a failure the command itself found.
    void reportFailure(const QString& line);
    /// From here on a Ctrl+C is the export's to answer: it stops after what it is writing.
    void exportBegins() { m_exporting = true; }
    /// Renders what the export tells.
    void tell(const ExportFact& fact);

    Answer messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    /// A failure outside the export (reading the folders before it): its description alone.
    void showError(const ErrorReport& failure) override;
    QString prompt(const QString&, const QString&, const QString&) override { return {}; }
    QString openFiles(const QString&, const QString&) override { return {}; }
    // --output as given: no start folder, no extension added.
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return m_output; }
    QString browseFolder(const QString&, const QString&) override { return {}; }
    bool yield() override;
    int pointer() const override { return m_pointer; }
    void setPointer(int pointer) override { m_pointer = pointer; }
    // The export's progress comes as facts (tell); nothing else shows one here.
    void setProgress(double) override {}
    void setProgressText(const QString&) override {}

private:
    void showProgress(const ExportEntryBegun& begun);
    void clearLine();
    void report(const QString& line);
    QString failureLine(const ExportFailure& failure) const;
    QString withPlace(const QString& line, const ErrorReport& failure) const;

    QString m_output;
    bool m_verbose;
    bool m_terminal;
    bool m_lineShown = false;
    bool m_failed = false;
    bool m_exporting = false;
    int m_pointer = Arrow;
    QElapsedTimer m_clock;
};

} // namespace quillory
