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
                Trap& trap) {
    Ui& ui = ws.ui;
    const QString& target = walk.target;
    trap(L::FirstYield, [&] { ws.ui.yield(); });
    if (StopAsked(ws, caller))
        return; // asked for before anything of this entry was written
    // Fresh per entry: a failed step must never hand on the previous entry's path or contents.
    const QString path = trap.value(L::EntryPath, QString(), [&] { return ws.combinedList.text(i); });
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
    trap(L::ProgressValue, [&] {
        const int count = ws.combinedList.count();
        if (count == 0)
            throw AppError(QStringLiteral("Division by zero"), AppError::DivisionByZero);
        ui.setProgress(static_cast<double>(i) / count * 100);
    });
    trap(L::ProgressText,
         [&] { ui.setProgressText(QStringLiteral("Processing: ") + ExtractFileName(path, ws.pathStyle)); });
    ExportEntry entry{i, path, QString()};
    trap(L::DisplayName, [&] { entry.displayName = EntryDisplayName(ws, path); });
    if (format.entryHeader)
        trap(L::EntryHeader, [&] { format.entryHeader(target, entry); });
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
                trap(L::ContentsChunk, [&] { format.contentsChunk(target, entry, chunk); });
            // A long file lets the window answer between its pieces, and a stop ends it there.
            if ((more = read())) {
                trap(L::ReadContents, [&] { ws.ui.yield(); });
                if (StopAsked(ws, caller))
                    break;
            }
        }
        if (format.endOfContents)
            trap(L::EndOfContents, [&] { format.endOfContents(target, entry); });
    }
    trap(L::ThirdYield, [&] { ws.ui.yield(); });
    if (format.endOfEntry)
        trap(L::EndOfEntry, [&] { format.endOfEntry(target, entry); });
}

// The closing box, or the caller's word in its place.
void TellEnd(Workspace& ws, const ExportCaller& caller, const ExportResult& result, Trap& trap, int line,
             const QString& boxText) {
    if (caller.finished)
        caller.finished(result);
    else if (!boxText.isEmpty())
        trap(line, [&] { ws.ui.messageBox(boxText, ws.appTitle, Ui::Buttons::Ok, Ui::Icon::None); });
}

// Steps from the empty-list test to the end; runs as one walk of the combined list, at once or,
// when it `waited`, after another. `othersBusy`: whether the command that was running when this
// walk began still works after it.
void WalkAndSave(Workspace& ws, const ExportFormat& format, const ExportCaller& caller, const QString& target,
                 bool waited, bool othersBusy, bool inPlace) {
    Ui& ui = ws.ui;
    Trap trap(ws.errorBox(), location(format));
    // A walk that waited for another one finds the arrow that one left: the hourglass again, so
    // that no entry can be removed while the export reads the lists.
    if (waited)
        trap(L::Hourglass, [&] { ui.setPointer(Ui::Hourglass); });
    if (trap.when(L::ListEmpty, [&] { return ws.combinedList.count() == 0; })) {
        TellEnd(ws, caller, {ExportOutcome::NothingToExport}, trap, L::NoFilesAdded, QStringLiteral("No files added."));
    } else {
        WalkState walk{target, IdentityOf(ws, target)};
        ws.exportTargetPaths = TargetPaths(ws, target, walk.targetIdentity);
        if (format.documentStart)
            trap(L::DocumentStart, [&] { format.documentStart(target); });
        const int count = trap.value(L::EntryCount, 0, [&] { return ws.combinedList.count(); });
        for (int i = 1; i <= count && !StopAsked(ws, caller); ++i)
            WriteEntry(ws, format, caller, walk, i, trap);
        const Workspace::ExportStop stop = ws.exportStop;
        // Nothing begun (stopped at once, or every entry was the target itself): the old file stays
        // as it was, as when the list is empty.
        const bool nothingBegun = walk.begun == 0;
        if (format.save && !nothingBegun)
            trap(L::Save, [&] { format.save(target); });
        trap(L::PointerAfterSave, [&] { ws.leaveBusyState(othersBusy); });
        trap(L::ProgressReset, [&] { ui.setProgress(0); });
        trap(L::ProgressTextReset, [&] { ui.setProgressText(QStringLiteral("Progress Bar")); });
        ExportResult result{ExportOutcome::Done, walk.begun, count, trap.failures()};
        QString text;
        if (stop != Workspace::ExportStop::None)
            result.outcome = ExportOutcome::Stopped;
        else if (nothingBegun)
            result.outcome = ExportOutcome::NothingToExport;
        if (stop == Workspace::ExportStop::Stop)
            text = nothingBegun ? QStringLiteral("Export stopped before the first file. Nothing was written.")
                                : QStringLiteral("Export stopped after %1 of %2 files. ").arg(walk.begun).arg(count) +
                                      target + QStringLiteral(" holds the files written so far.");
        else if (stop == Workspace::ExportStop::None)
            text = nothingBegun ? QStringLiteral("No files added.") : QStringLiteral("Done.");
        TellEnd(ws, caller, result, trap, L::Done, text);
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
    Trap trap(ws.errorBox(), location(format));
    const auto endsAt = [&caller](ExportOutcome outcome) {
        if (caller.finished)
            caller.finished({outcome});
    };
    if (format.checksBeforeDialog && !trap.when(L::Checks, [&] { return format.checksBeforeDialog(); }))
        return endsAt(ExportOutcome::Cancelled);
    QString target;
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
