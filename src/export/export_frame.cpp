#include "export/export_frame.h"

#include "core/entry_list.h"
#include "core/error_trap.h"
#include "core/settings_keys.h"
#include "export/file_contents.h"
#include "platform/app_error.h"
#include "platform/file_system.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

#include <memory>
#include <optional>
#include <utility>

namespace quillory {

namespace L = ExportLine;

namespace {

QString location(const ExportFormat& format) {
    return ErrorLocation(QStringLiteral("Form1"), format.procedure);
}

// A stop the caller asks for ends the export as a close does: it tells the end itself.
bool StopAsked(Workspace& ws, const ExportCaller& caller) {
    if (ws.exportStop == Workspace::ExportStop::None && caller.stopAsked && caller.stopAsked())
        ws.exportStop = Workspace::ExportStop::Close;
    return ws.exportStop != Workspace::ExportStop::None;
}

// The closing box of an export that ended so, if it has one.
QString ClosingBoxText(const ExportEnded& end) {
    const ExportResult& result = end.result;
    switch (result.outcome) {
    case ExportOutcome::Done:
        return QStringLiteral("Done.");
    case ExportOutcome::NothingToExport:
        return QStringLiteral("No files added.");
    case ExportOutcome::Stopped:
        if (end.stop != Workspace::ExportStop::Stop)
            return {}; // the window closes, or the caller tells it itself
        if (result.begun == 0)
            return QStringLiteral("Export stopped before the first file. Nothing was written.");
        return QStringLiteral("Export stopped after %1 of %2 files. ").arg(result.begun).arg(result.count) +
               end.target + QStringLiteral(" holds the files written so far.");
    default:
        return {};
    }
}

// The window's rendering of the facts: the progress bar and its label, the error box, and the
// closing box unless the caller is told the end in its place.
void ShowInWindow(Workspace& ws, const ExportCaller& caller, const ExportFact& fact) {
    Ui& ui = ws.ui;
    if (const auto* progress = std::get_if<ExportProgress>(&fact)) {
        if (progress->position == 0) {
            ui.setProgress(0);
            ui.setProgressText(QStringLiteral("Progress Bar"));
        } else {
            ui.setProgress(static_cast<double>(progress->position) / progress->count * 100);
        }
    } else if (const auto* begun = std::get_if<ExportEntryBegun>(&fact)) {
        ui.setProgressText(QStringLiteral("Processing: ") + ExtractFileName(begun->path, ws.pathStyle));
    } else if (const auto* failure = std::get_if<ExportFailure>(&fact)) {
        ui.showError(failure->report);
    } else if (const auto* end = std::get_if<ExportEnded>(&fact); end && !caller.finished) {
        if (const QString text = ClosingBoxText(*end); !text.isEmpty())
            ui.messageBox(text, ws.appTitle, Ui::Buttons::Ok, Ui::Icon::None);
    }
}

// Tells one export's facts to its caller, or shows them in the window, and knows what the export
// is doing when a step fails.
class FactTeller {
public:
    FactTeller(Workspace& ws, const ExportCaller& caller) : m_ws(ws), m_caller(caller) {}
    FactTeller(const FactTeller&) = delete; // its error boxes point at it
    FactTeller& operator=(const FactTeller&) = delete;

    void tell(const ExportFact& fact) const {
        if (m_caller.told)
            m_caller.told(fact);
        else
            ShowInWindow(m_ws, m_caller, fact);
    }
    void doing(ExportFailure::While during, const QString& path) {
        m_during = during;
        m_path = path;
    }
    ExportFailure::While during() const { return m_during; }
    void failed(const ErrorReport& report) const { tell(ExportFailure{report, m_during, m_path}); }
    /// The error box of the export's own steps: each failure becomes a fact.
    ErrorBox box() const {
        ErrorBox box = m_ws.errorBox();
        box.receiver = [this](const ErrorReport& report) { failed(report); };
        return box;
    }

private:
    Workspace& m_ws;
    const ExportCaller& m_caller;
    ExportFailure::While m_during = ExportFailure::While::Exporting;
    QString m_path;
};

// While it lives, the failures that the format's own traps report are facts of the export.
class FormatFailuresTold {
public:
    FormatFailuresTold(Workspace& ws, const FactTeller& teller)
        : m_ws(ws),
          m_before(std::exchange(ws.failureReceiver, [&teller](const ErrorReport& report) { teller.failed(report); })) {
    }
    ~FormatFailuresTold() { m_ws.failureReceiver = std::move(m_before); }
    FormatFailuresTold(const FormatFailuresTold&) = delete;
    FormatFailuresTold& operator=(const FormatFailuresTold&) = delete;

private:
    Workspace& m_ws;
    std::function<void(const ErrorReport&)> m_before;
};

// Runs a step of the format under `line`.
template <class Step> void FormatStep(Workspace& ws, const FactTeller& teller, Trap& trap, int line, Step&& step) {
    const FormatFailuresTold told(ws, teller);
    trap(line, std::forward<Step>(step));
}

// A format step that writes the entry into the output.
template <class Step>
void WritingStep(Workspace& ws, FactTeller& teller, Trap& trap, int line, const QString& path, Step&& step) {
    const ExportFailure::While before = teller.during();
    teller.doing(ExportFailure::While::WritingEntry, path);
    FormatStep(ws, teller, trap, line, std::forward<Step>(step));
    teller.doing(before, path);
}

void SetExporting(Workspace& ws, bool exporting) {
    ws.exporting = exporting;
    ws.exportStop = Workspace::ExportStop::None;
    if (ws.exportingChanged)
        ws.exportingChanged();
}

// What one walk of the combined list knows of its target and has done so far.
struct WalkState {
    QString target;
    std::optional<FolderIdentity> targetIdentity; // of the file the target leads to, when it exists
    int begun = 0;                                // entries whose writing began
};

std::optional<FolderIdentity> IdentityOf(Workspace& ws, const QString& path) {
    try {
        return ws.fs.fileIdentity(path);
    } catch (...) {
        return std::nullopt; // cannot be told: not the target
    }
}

// The entries that are the export's own target: an earlier listing saved in a listed folder is
// replaced, not listed, whatever path reaches it (its name, a link, a hard link, a linked folder).
// Decided once, before the first line, so that the listing, its tree and its counts leave out the
// same entries; the entries are looked at only when the target is an existing file.
QStringList TargetPaths(Workspace& ws, const QString& target, const std::optional<FolderIdentity>& identity) {
    QStringList paths;
    const int count = ws.combinedList.count();
    for (int i = 1; i <= count; ++i) {
        const QString path = ws.combinedList.text(i);
        if (!path.isEmpty() && (path == target || (identity && IdentityOf(ws, path) == identity)))
            paths << path;
    }
    return paths;
}

// Besides the entries found before the walk, the new file written in the target's place; a file
// whose contents are read is also told by the file it opened.
bool IsOwnTarget(Workspace& ws, const QString& path, const WalkState& walk) {
    if (path.isEmpty())
        return false;
    if (IsExportTarget(ws, path, walk.target))
        return true;
    // The new file's name is the target's, hidden, with ".quillory-" and six characters after it.
    return path.contains(QLatin1String(".quillory-")) && path == ws.fs.pathBeingWritten(walk.target);
}

void WriteEntry(Workspace& ws, const ExportFormat& format, const ExportCaller& caller, WalkState& walk, int i,
                FactTeller& teller, Trap& trap) {
    const QString& target = walk.target;
    teller.doing(ExportFailure::While::ReadingEntry, QString());
    trap(L::FirstYield, [&] { ws.ui.yield(); });
    if (StopAsked(ws, caller))
        return; // asked for before anything of this entry was written
    // Fresh per entry: a failed step must never hand on the previous entry's path or contents.
    const QString path = trap.value(L::EntryPath, QString(), [&] { return ws.combinedList.text(i); });
    teller.doing(ExportFailure::While::ReadingEntry, path);
    if (IsOwnTarget(ws, path, walk))
        return;
    // Opened before its header so that a file that is the target under another name (a link) is
    // left out whole; a failure to open is reported where the contents are read.
    std::unique_ptr<ChunkReader> reader;
    if (ws.contentsSelected) {
        try {
            reader = std::make_unique<ChunkReader>(ws.fs, path);
        } catch (const std::exception&) {
        }
        if (reader && walk.targetIdentity && reader->identity() == walk.targetIdentity)
            return;
    }
    ++walk.begun;
    // Named before the entry is told begun, which tells its name.
    ExportEntry entry{i, path, QString()};
    trap(L::DisplayName, [&] { entry.displayName = EntryDisplayName(ws, path); });
    trap(L::ProgressValue, [&] {
        const int count = ws.combinedList.count();
        if (count == 0)
            throw AppError(QStringLiteral("Division by zero"), AppError::DivisionByZero);
        teller.tell(ExportProgress{i, count});
    });
    trap(L::ProgressText, [&] { teller.tell(ExportEntryBegun{i, ws.combinedList.count(), path, entry.displayName}); });
    if (format.entryHeader)
        WritingStep(ws, teller, trap, L::EntryHeader, path, [&] { format.entryHeader(target, entry); });
    trap(L::SecondYield, [&] { ws.ui.yield(); });
    if (trap.when(L::ContentsWanted, [&] { return ws.contentsSelected; })) {
        if (!reader)
            trap(L::ReadContents, [&] { reader = std::make_unique<ChunkReader>(ws.fs, path); });
        QByteArray chunk;
        auto read = [&] {
            bool more = false;
            trap(L::ReadContents, [&] { more = reader && reader->next(chunk); });
            return more;
        };
        for (bool more = read(); more;) {
            if (format.contentsChunk)
                WritingStep(ws, teller, trap, L::ContentsChunk, path,
                            [&] { format.contentsChunk(target, entry, chunk); });
            // A long file lets the window answer between its pieces, and a stop ends it there.
            if ((more = read())) {
                trap(L::ReadContents, [&] { ws.ui.yield(); });
                if (StopAsked(ws, caller))
                    break;
            }
        }
        if (format.endOfContents)
            WritingStep(ws, teller, trap, L::EndOfContents, path, [&] { format.endOfContents(target, entry); });
    }
    trap(L::ThirdYield, [&] { ws.ui.yield(); });
    if (format.endOfEntry)
        WritingStep(ws, teller, trap, L::EndOfEntry, path, [&] { format.endOfEntry(target, entry); });
}

// The caller's word, and the end told under the statement `line`.
void TellEnd(const ExportCaller& caller, const FactTeller& teller, Trap& trap, int line, const ExportEnded& end) {
    if (caller.finished)
        caller.finished(end.result);
    trap(line, [&] { teller.tell(end); });
}

// Steps from the empty-list test to the end; runs as one walk of the combined list, at once or,
// when it `waited`, after another. `othersBusy`: whether the command that was running when this
// walk began still works after it.
void WalkAndSave(Workspace& ws, const ExportFormat& format, const ExportCaller& caller, const QString& target,
                 bool waited, bool othersBusy, bool inPlace) {
    Ui& ui = ws.ui;
    FactTeller teller(ws, caller);
    Trap trap(teller.box(), location(format));
    // A walk that waited for another one finds the arrow that one left: the hourglass again, so
    // that no entry can be removed while the export reads the lists.
    if (waited)
        trap(L::Hourglass, [&] { ui.setPointer(Ui::Hourglass); });
    if (trap.when(L::ListEmpty, [&] { return ws.combinedList.count() == 0; })) {
        TellEnd(caller, teller, trap, L::NoFilesAdded, {{ExportOutcome::NothingToExport}, target});
    } else {
        WalkState walk{target, IdentityOf(ws, target)};
        ws.exportTargetPaths = TargetPaths(ws, target, walk.targetIdentity);
        if (format.documentStart)
            FormatStep(ws, teller, trap, L::DocumentStart, [&] { format.documentStart(target); });
        const int count = trap.value(L::EntryCount, 0, [&] { return ws.combinedList.count(); });
        for (int i = 1; i <= count && !StopAsked(ws, caller); ++i) {
            WriteEntry(ws, format, caller, walk, i, teller, trap);
            teller.doing(ExportFailure::While::Exporting, QString());
        }
        const Workspace::ExportStop stop = ws.exportStop;
        // Nothing begun (stopped at once, or every entry was the target itself): the old file stays
        // as it was, as when the list is empty.
        const bool nothingBegun = walk.begun == 0;
        if (format.save && !nothingBegun)
            FormatStep(ws, teller, trap, L::Save, [&] { format.save(target); });
        trap(L::PointerAfterSave, [&] { ws.leaveBusyState(othersBusy); });
        trap(L::ProgressReset, [&] { teller.tell(ExportProgress{0, count}); });
        ExportResult result{ExportOutcome::Done, walk.begun, count, trap.failures()};
        if (stop != Workspace::ExportStop::None)
            result.outcome = ExportOutcome::Stopped;
        else if (nothingBegun)
            result.outcome = ExportOutcome::NothingToExport;
        TellEnd(caller, teller, trap, L::Done, {result, target, stop});
    }
    ws.exportTargetPaths.clear();
    if (inPlace)
        ws.fs.allowWritingInPlace(target, false);
    SetExporting(ws, false);
    trap(L::PointerRestored, [&] { ws.leaveBusyState(othersBusy); });
}

} // namespace

void RunExport(Workspace& ws, ExportFormat format, ExportCaller caller) {
    Ui& ui = ws.ui;
    const FactTeller teller(ws, caller);
    Trap trap(teller.box(), location(format));
    QString target;
    const auto endsAt = [&](ExportOutcome outcome) {
        if (caller.finished)
            caller.finished({outcome});
        trap.more([&] { teller.tell(ExportEnded{{outcome}, target}); });
    };
    if (format.checksBeforeDialog && !trap.when(L::Checks, [&] { return format.checksBeforeDialog(); }))
        return endsAt(ExportOutcome::Cancelled);
    if (format.chooseTarget) {
        trap(L::SaveDialog, [&] { target = format.chooseTarget(); });
    } else {
        trap(L::SaveDialog, [&] {
            const QString remembered = ReadSetting(ws.settings, Keys::LastExportFolder);
            const QString start = !remembered.isEmpty() && IsFolder(ws, remembered) ? remembered : QString();
            target = ui.saveFile(QStringLiteral("Save"), format.filter, start, format.extension);
        });
        // Kept even when the file is then not replaced: the dialog was left in that folder.
        if (!target.isEmpty())
            trap(L::RememberFolder,
                 [&] { ws.settings.write(Keys::LastExportFolder, ExtractFolder(target, ws.pathStyle)); });
    }
    if (target.isEmpty())
        return endsAt(ExportOutcome::Cancelled);
    if (!format.chooseTarget && FileExists(ws, target)) {
        bool replace = false;
        trap(L::OverwriteQuestion, [&] {
            replace = caller.replaceTarget
                          ? caller.replaceTarget(target)
                          : ui.messageBox(QStringLiteral("Are you sure you wish to overwrite ") + target +
                                              QStringLiteral(" ?"),
                                          ws.appTitle, Ui::Buttons::YesNo, Ui::Icon::None) == Ui::Answer::Yes;
        });
        if (!replace)
            return endsAt(ExportOutcome::TargetKept);
    }
    // A file in a folder that takes no new file could only be written over where it is: a failure
    // or a stop part-way would leave it cut short. Only when asked for, and No unless chosen.
    const bool inPlace = ws.fs.writableOnlyInPlace(target);
    if (inPlace) {
        bool allowed = false;
        trap(L::InPlaceQuestion, [&] {
            allowed = caller.writeInPlace
                          ? caller.writeInPlace(target)
                          : ui.messageBox(InPlaceQuestionText(target), ws.appTitle, Ui::Buttons::YesNoDefaultNo,
                                          Ui::Icon::Warning) == Ui::Answer::Yes;
        });
        if (!allowed)
            return endsAt(ExportOutcome::InPlaceRefused);
    }
    const bool othersBusy = ws.busy();
    trap(L::Hourglass, [&] { ui.setPointer(Ui::Hourglass); });
    // Tested and set with no yield between, so a second export started from a yield writes nothing.
    if (ws.exporting) {
        trap(L::PointerRestored, [&] { ws.leaveBusyState(othersBusy); });
        return endsAt(ExportOutcome::AlreadyExporting);
    }
    SetExporting(ws, true);
    if (inPlace)
        ws.fs.allowWritingInPlace(target, true);
    auto shared = std::make_shared<const ExportFormat>(std::move(format));
    // A walk that waits runs when the one before it has ended: the busy state it must leave is the
    // one it finds then.
    const bool waits = ws.combinedListBusy();
    ws.walkCombinedList([&ws, shared, caller, target, othersBusy, waits, inPlace] {
        WalkAndSave(ws, *shared, caller, target, waits, waits ? ws.busy() : othersBusy, inPlace);
    });
    // Waiting, the export holds nothing yet: the pointer is the running command's again, so that
    // the busy state the export finds when its walk begins is that command's, not its own.
    if (waits)
        trap(L::PointerRestored, [&] { ws.leaveBusyState(othersBusy); });
}

QString InPlaceQuestionText(const QString& target) {
    return target + QStringLiteral(" cannot be replaced safely: its folder takes no new file, so the export "
                                   "would write into it directly, and a failure or a stop part-way would "
                                   "leave it cut short.\r\n\r\nWrite into it directly?");
}

bool IsExportTarget(const Workspace& ws, const QString& path, const QString& target) {
    return path == target || ws.exportTargetPaths.contains(path);
}

QString EntryDisplayName(const Workspace& ws, const QString& path) {
    if (ws.pathSelected)
        return path;
    return ws.nameOnlySelected ? ExtractFileName(path, ws.pathStyle) : QString();
}

bool FileExists(Workspace& ws, const QString& path) {
    try {
        return ws.fs.lastModifiedKnown(path);
    } catch (...) {
        return false; // any failure to read the time counts as a missing file
    }
}

} // namespace quillory
