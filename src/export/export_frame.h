#pragma once

#include "core/path_rules.h"
#include "core/workspace.h"
#include "export/export_entry.h"
#include "platform/ui.h"

#include <functional>
#include <variant>

#include <QByteArray>
#include <QString>

namespace quillory {

// The export subsystem: the frame all four exporters share (this header), the file contents reader
// and writer (file_contents.h) and the exporters themselves (text_export.h, ...).

/// One export format: the texts that tell the four exporters apart and their writing steps. The
/// frame runs the steps in the order below; a step left empty does nothing. The frame keeps its own
/// copy of the format until the export ends (the walk of the combined list may start after the
/// command's handler has returned), so state the steps share must live in what they capture,
/// e.g. a std::shared_ptr.
///
/// Every step may throw; the frame tells the failure (in the window: the error box) under
/// ErrorLocation("Form1", procedure) with the step's statement number and goes on with the next
/// step, as the trap does everywhere. So do the failures a step's own traps report.
struct ExportFormat {
    /// The save dialog's filter, exactly, e.g. "Text Files (*.txt)|*.txt|".
    QString filter;
    /// The extension of the file written, without its dot ("docx"): the save dialog adds it to a
    /// name typed without one.
    QString extension;
    /// The command's procedure name for the error location, e.g. "PushButton7_Click".
    QString procedure;

    /// In place of the save dialog and the overwrite question (a print dialog): the target, or
    /// empty text to end the command.
    std::function<QString()> chooseTarget;
    /// Before the save dialog (Word and Excel): false ends the command at once.
    std::function<bool()> checksBeforeDialog;
    /// Once the combined list holds entries, before the first entry.
    std::function<void(const QString& target)> documentStart;
    /// The entry begins: its display name is written.
    std::function<void(const QString& target, const ExportEntry& entry)> entryHeader;
    /// One piece of the entry's file contents (bytes, at most 65536; an empty file gives one empty piece).
    std::function<void(const QString& target, const ExportEntry& entry, const QByteArray& chunk)> contentsChunk;
    /// After the contents, only when contents are printed.
    std::function<void(const QString& target, const ExportEntry& entry)> endOfContents;
    /// After every entry.
    std::function<void(const QString& target, const ExportEntry& entry)> endOfEntry;
    /// After the last entry.
    std::function<void(const QString& target)> save;
};

/// Statement numbers of the frame's steps, as the error box reports them.
namespace ExportLine {
constexpr int Checks = 100;
constexpr int SaveDialog = 102;
constexpr int RememberFolder = 103;
constexpr int Cancelled = 104;
constexpr int TargetExists = 106;
constexpr int OverwriteQuestion = 108;
constexpr int InPlaceQuestion = 109;
constexpr int Hourglass = 110;
constexpr int AlreadyExporting = 112;
constexpr int StartExporting = 114;
constexpr int ListEmpty = 116;
constexpr int NoFilesAdded = 118;
constexpr int DocumentStart = 120;
constexpr int EntryCount = 122;
constexpr int FirstYield = 124;
constexpr int EntryPath = 126;
constexpr int ProgressValue = 128;
constexpr int ProgressText = 130;
constexpr int DisplayName = 132;
constexpr int EntryHeader = 134;
constexpr int SecondYield = 136;
constexpr int ContentsWanted = 138;
constexpr int ReadContents = 140;
constexpr int ContentsChunk = 142;
constexpr int EndOfContents = 144;
constexpr int ThirdYield = 146;
constexpr int EndOfEntry = 148;
constexpr int Save = 150;
constexpr int PointerAfterSave = 152;
constexpr int ProgressReset = 154;
constexpr int Done = 158;
constexpr int StopExporting = 160;
constexpr int PointerRestored = 162;
} // namespace ExportLine

/// How an export command ended.
enum class ExportOutcome {
    Done,             ///< the entries were written and saved
    NothingToExport,  ///< the list was empty, or held only the target itself: nothing written
    Stopped,          ///< a stop was asked for: the entries begun were saved, the rest left out
    Cancelled,        ///< the checks or the save dialog ended it before anything was written
    TargetKept,       ///< the target exists and was not to be replaced
    InPlaceRefused,   ///< the target could be written only where it is, and that was not allowed
    AlreadyExporting, ///< another export was running: this one wrote nothing
};

struct ExportResult {
    ExportOutcome outcome = ExportOutcome::Cancelled;
    int begun = 0;    ///< entries whose writing began
    int count = 0;    ///< entries in the combined list when the walk began
    int failures = 0; ///< steps of the walk that failed and showed the error box
};

/// The share of the list done: entry `position` of the `count` in the combined list is being
/// written; position 0 once the walk has ended.
struct ExportProgress {
    int position = 0;
    int count = 0;
};

/// The writing of an entry begins (the target itself, left out, begins none).
struct ExportEntryBegun {
    int position = 0; ///< in the combined list, from 1
    int count = 0;    ///< entries in the combined list
    QString path;
    QString displayName; ///< as the listing names it: its path, its bare name or nothing
};

/// A step failed; the export went on with the next one.
struct ExportFailure {
    enum class While {
        ReadingEntry, ///< reading the entry `path`: its place in the list or its contents
        WritingEntry, ///< writing the entry `path` into the output
        Exporting,    ///< the output's own steps (its start, its saving) or the command's
    };
    ErrorReport report; ///< as the error box shows it, with the statement number reached
    While during = While::Exporting;
    QString path; ///< the entry concerned; empty outside an entry
};

/// How the export ended, told once however it ended.
struct ExportEnded {
    ExportResult result;
    QString target; ///< empty when none was chosen
    /// How a stop was asked for: a Stop is told in a box, a Close (the window closes, or the
    /// caller asked) is not.
    Workspace::ExportStop stop = Workspace::ExportStop::None;
};

/// What an export tells its caller as it goes: for each entry its progress, then that it has
/// begun; failures where they happen; the progress back to 0 after the walk; and the end. The window shows them in its
/// progress bar, its label, error boxes and the closing box.
using ExportFact = std::variant<ExportProgress, ExportEntryBegun, ExportFailure, ExportEnded>;

/// What the one who runs an export decides in place of a person, and is told at its end. Left
/// empty, the frame asks with the overwrite question and tells with its closing box.
struct ExportCaller {
    /// In place of the overwrite question: whether an existing target is replaced.
    std::function<bool(const QString& target)> replaceTarget;
    /// In place of the question for a target whose folder takes no new file: whether it is
    /// written where it is, its old contents lost if the export fails part-way.
    std::function<bool(const QString& target)> writeInPlace;
    /// Asked where a stop may end the export (between entries and between the pieces of a long
    /// one), beside Workspace::exportStop: true ends it there as a close does.
    std::function<bool()> stopAsked;
    /// Told once, however the command ends; in place of the closing box ("Done.", "No files added.").
    std::function<void(const ExportResult& result)> finished;
    /// Told every fact of the export in place of the window, which shows them through the Ui
    /// when this is left empty.
    std::function<void(const ExportFact& fact)> told;
};

/// Runs one export command: checks, save dialog (opening on the folder the last one chose, kept
/// as Keys::LastExportFolder, while it exists), overwrite question, the question whether a target
/// that cannot be replaced is written where it is, the `Exporting` guard, the walk of the combined
/// list with progress, and the closing steps. The walk goes through ws.walkCombinedList, so no
/// rebuild or filter pass runs inside it.
void RunExport(Workspace& ws, ExportFormat format, ExportCaller caller = {});

/// The question asked before writing `target` where it is.
QString InPlaceQuestionText(const QString& target);

/// Whether the entry `path` is the running export's own target `target`, by any path that leads to
/// it: such an entry is left out of the listing, its tree and its counts alike.
bool IsExportTarget(const Workspace& ws, const QString& path, const QString& target);

/// What a listing calls the file at `path`: its path, its bare name, or nothing, as the options say.
QString EntryDisplayName(const Workspace& ws, const QString& path);

/// True when the last-modified time of the path can be read (files and folders); never fails.
bool FileExists(Workspace& ws, const QString& path);

} // namespace quillory
