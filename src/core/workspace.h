#pragma once

#include "core/error_box.h"
#include "core/path_rules.h"
#include "core/removals.h"
#include "core/settings_keys.h"
#include "core/walk_queue.h"
#include "core/walk_selection.h"

#include <functional>

#include <QString>
#include <QStringList>

namespace quillory {

class Ui;
class SettingsStore;
class FileSystem;
class Shell;
class Office;
class RichText;
class EntryList;

/// The platform objects a command works through.
struct Platform {
    Ui& ui;
    SettingsStore& settings;
    FileSystem& fs;
    Shell& shell;
    Office& office;
    RichText& richText;
};

/// Everything the commands share: the platform, the three lists, the options and filter as the
/// window shows them, the export flag and the guard of the combined list. The window owns one;
/// the batch mode makes one without a window.
class Workspace {
public:
    Workspace(Platform platform, EntryList& fileList, EntryList& folderList, EntryList& combinedList);
    // The walk queue refers to `rebuild` here, so a copy or a moved-to workspace would run this one's.
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;
    Workspace(Workspace&&) = delete;
    Workspace& operator=(Workspace&&) = delete;

    // The platform objects, each reached by this one name.
    Ui& ui;
    SettingsStore& settings;
    FileSystem& fs;
    Shell& shell;
    Office& office;
    RichText& richText;

    EntryList& fileList;     // ListView1
    EntryList& folderList;   // ListView3
    EntryList& combinedList; // ListView2

    // The window's state as the commands read it.
    QString filterText = QStringLiteral("*"); // Text1
    /// What folder walks leave out beyond the filter, and what the last walk left out.
    WalkSelection selection;
    WalkSkipped skipped;
    /// What the text filters and "leave out" removed from the folders' files, until cleared.
    Removals removals;
    bool contentsSelected = true;  // Option2, else Option1
    bool pathSelected = true;      // Option3
    bool nameOnlySelected = false; // Option4
    bool treeSelected = false;     // text, Markdown and paged listings begin with a tree of the files
    bool exporting = false;        // Exporting
    /// The combined list's paths that lead to the running export's own target (by its name, a
    /// link or a hard link): never entries of it. Set as its walk begins, cleared at its end.
    QStringList exportTargetPaths;

    /// How a stop of the running export was asked for: Stop ends it with a box saying what the
    /// listing holds, Close without one (the window closes, or the batch mode reports it itself).
    enum class ExportStop { None, Stop, Close };
    /// Read between entries and between the pieces of a long one: the export ends after what it
    /// is writing and saves the entries written so far. Reset when an export ends.
    ExportStop exportStop = ExportStop::None;
    /// Called when `exporting` changes (an export begins or has ended).
    std::function<void()> exportingChanged;
    /// Called when a rebuild or a filter pass has finished changing the combined list.
    std::function<void()> combinedListChanged;
    /// Called as a walk begins to read a folder, as often as that: a receiver keeps it cheap.
    std::function<void(const QString& folder)> readingFolder;

    QString appTitle = QStringLiteral("Quillory");
    QString supportAddress;
    PathStyle pathStyle = PathStyle::Posix;
    /// The folder of the executable, without a trailing separator.
    QString programFolder;

    /// The combined-list rebuild; set by whoever wires the commands together.
    std::function<void()> rebuild;
    /// Called before a command walks the combined list: asks for the rebuild of a change the
    /// window still holds back (an edit of the filter box waiting for the typing to pause), so the
    /// walk reads what the window shows.
    std::function<void()> settlePending;

    QChar separator() const { return Separator(pathStyle); }
    bool busy() const;
    /// Ends a command's busy state: the arrow again, or the hourglass when the command ran from a
    /// yield of another command that is still working (`othersBusy`, read before it began).
    void leaveBusyState(bool othersBusy);
    /// The error box of a procedure with the standard title "Application Error".
    ErrorBox errorBox() const;
    /// While set, the failures of errorBox() are handed here instead of shown: the export frame
    /// sets it around its format's steps, whose own traps report to the export's caller.
    std::function<void(const ErrorReport&)> failureReceiver;
    /// The folder walker's box, which bears the application title.
    ErrorBox walkerErrorBox() const;

    /// Runs `walk` over the combined list unless another rebuild, filter pass or export is walking
    /// it now (from a yield lower on the stack); then `walk` runs as soon as that walk ends. What
    /// `settlePending` holds back is listed first.
    void walkCombinedList(std::function<void()> walk) {
        if (settlePending)
            settlePending();
        m_walks.walk(std::move(walk));
    }
    /// Asks for a rebuild: at once when no walk runs, else once after the current walk ends.
    void requestRebuild() { m_walks.requestRebuild(); }
    bool combinedListBusy() const { return m_walks.walking(); }

    void tellCombinedListChanged() const {
        if (combinedListChanged)
            combinedListChanged();
    }
    void tellReadingFolder(const QString& folder) const {
        if (readingFolder)
            readingFolder(folder);
    }

private:
    WalkQueue m_walks{rebuild};
};

/// True when the path names an existing folder; never fails.
bool IsFolder(Workspace& ws, const QString& path);

} // namespace quillory
