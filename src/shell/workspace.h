#pragma once

#include "shell/error_box.h"

#include <deque>
#include <functional>

#include <QString>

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

/// How paths are written: the native POSIX form, or the Windows form with drive letters and
/// backslashes, whose rules (network paths, MAX_PATH, windows-1252 names) the tests exercise too.
enum class PathStyle { Posix, Windows };

/// Everything the commands share: the platform, the three lists, the options and filter as the
/// window shows them, the export flag and the guard of the combined list. The window owns one;
/// the batch mode makes one without a window.
class Workspace {
public:
    Workspace(Platform platform, EntryList& fileList, EntryList& folderList, EntryList& combinedList);

    Platform platform;
    Ui& ui;
    SettingsStore& settings;
    FileSystem& fs;

    EntryList& fileList;     // ListView1
    EntryList& folderList;   // ListView3
    EntryList& combinedList; // ListView2

    // The window's state as the commands read it.
    QString filterText = QStringLiteral("*"); // Text1
    bool contentsSelected = true;             // Option2, else Option1
    bool pathSelected = true;                 // Option3
    bool nameOnlySelected = false;            // Option4
    bool exporting = false;                   // Exporting

    QString appTitle = QStringLiteral("Quillory");
    QString supportAddress;
    PathStyle pathStyle = PathStyle::Posix;
    /// The folder of the executable, without a trailing separator.
    QString programFolder;

    /// The combined-list rebuild; set by whoever wires the commands together.
    std::function<void()> rebuild;

    QChar separator() const { return pathStyle == PathStyle::Windows ? u'\\' : u'/'; }
    bool busy() const;
    /// Ends a command's busy state: the arrow again, or the hourglass when the command ran from a
    /// yield of another command that is still working (`othersBusy`, read before it began).
    void leaveBusyState(bool othersBusy);
    /// The error box of a procedure with the standard title "Application Error".
    ErrorBox errorBox() const;
    /// The folder walker's box, which bears the application title.
    ErrorBox walkerErrorBox() const;

    /// Runs `walk` over the combined list unless another rebuild, filter pass or export is walking
    /// it now (from a yield lower on the stack); then `walk` runs as soon as that walk ends.
    void walkCombinedList(std::function<void()> walk);
    /// Asks for a rebuild: at once when no walk runs, else once after the current walk ends.
    void requestRebuild();
    bool combinedListBusy() const { return m_walking; }

private:
    void drain();

    // What waits for the current walk, in the order it was asked for; an empty function stands for
    // a rebuild, which reads the lists as they are when it runs.
    bool m_walking = false;
    std::deque<std::function<void()>> m_waiting;
};

/// Settings keys, and the defaults of the addresses the program reads but never writes.
namespace Keys {
inline const QString Option = QStringLiteral("Option");
inline const QString Option1 = QStringLiteral("Option1");
inline const QString Text1 = QStringLiteral("Text1");
inline const QString ListView3 = QStringLiteral("ListView3");
inline const QString Snapshot = QStringLiteral("Snapshot");
inline const QString Extension = QStringLiteral("Extension");
inline const QString LastFolder = QStringLiteral("LastFolder");
inline const QString LastFolderDot = QStringLiteral("LastFolderDot");
// Read with their defaults, never written by the program.
inline const QString SupportAddress = QStringLiteral("SupportAddress");
inline const QString WebSite = QStringLiteral("WebSite");
inline const QString ContactPage = QStringLiteral("ContactPage");
} // namespace Keys

namespace Defaults {
inline const QString SupportAddress = QStringLiteral("support@quillory.example");
inline const QString WebSite = QStringLiteral("https://www.quillory.example/");
inline const QString ContactPage = QStringLiteral("https://www.quillory.example/contact");
} // namespace Defaults
