#pragma once

#include <vector>

#include <QString>

namespace quillory {

class SettingsStore;

/// The keys of the settings store, section "Quillory".
namespace Keys {
inline const QString Option = QStringLiteral("Option");         // "1" or "2": names only, or contents too
inline const QString Option1 = QStringLiteral("Option1");       // "3" or "4": full path, or file name
inline const QString Text1 = QStringLiteral("Text1");           // the extension filter
inline const QString ListView3 = QStringLiteral("ListView3");   // the folder list, written at closing
inline const QString Snapshot = QStringLiteral("Snapshot");     // the sample files, scrambled
inline const QString Extension = QStringLiteral("Extension");   // the last extension asked for
inline const QString LastFolder = QStringLiteral("LastFolder"); // the last folder whose files were added
inline const QString LastFolderDot = QStringLiteral("LastFolderDot");
inline const QString PrintPagePerFile = QStringLiteral("PrintPagePerFile");     // "1": each file on a new page
inline const QString PrintLineNumbers = QStringLiteral("PrintLineNumbers");     // "1": numbered lines
inline const QString PrintPagesPerSheet = QStringLiteral("PrintPagesPerSheet"); // "1", "2" or "4"
inline const QString PrintLandscape = QStringLiteral("PrintLandscape");         // "1": sheets turned sideways
inline const QString PrintPaper = QStringLiteral("PrintPaper");                 // "A4", "Letter"; empty: by the locale
inline const QString PrintFontSize = QStringLiteral("PrintFontSize");           // the contents' size in points
inline const QString PrintHighlight = QStringLiteral("PrintHighlight");         // "1": contents coloured by language
inline const QString PrintTableOfContents = QStringLiteral("PrintTableOfContents"); // "1": contents pages first
inline const QString PrintTabWidth = QStringLiteral("PrintTabWidth");     // columns between tab stops, 1 to 16
inline const QString LastPdfFile = QStringLiteral("LastPdfFile");         // the PDF file printing last wrote to
inline const QString ExcludePatterns = QStringLiteral("ExcludePatterns"); // patterns left out of walks, one a line
inline const QString SkipGitIgnored = QStringLiteral("SkipGitIgnored");   // "1": walks take what Git lists
inline const QString SkipBinaryFiles = QStringLiteral("SkipBinaryFiles"); // "1": walks leave binary files out
inline const QString MaxFileSize = QStringLiteral("MaxFileSize");         // bytes; empty: no limit
inline const QString ListingTree = QStringLiteral("ListingTree");         // "1": listings begin with a tree
inline const QString WindowGeometry = QStringLiteral("WindowGeometry");   // the window's size and place, base64
// The folder of the file last chosen in an export's save dialog.
inline const QString LastExportFolder = QStringLiteral("LastExportFolder");
// Addresses the program reads but never writes.
inline const QString SupportAddress = QStringLiteral("SupportAddress");
inline const QString WebSite = QStringLiteral("WebSite");
inline const QString ContactPage = QStringLiteral("ContactPage");
} // namespace Keys

namespace Defaults {
inline const QString SupportAddress = QStringLiteral("support@quillory.example");
inline const QString WebSite = QStringLiteral("https://www.quillory.example/");
inline const QString ContactPage = QStringLiteral("https://www.quillory.example/contact");
} // namespace Defaults

/// A key and the value it stands for while the store has none.
struct SettingDefault {
    QString key;
    QString value;
};

/// Every key the program reads, with its default, in one table.
const std::vector<SettingDefault>& SettingDefaults();

/// The default of a key of the table; empty text for any other key.
QString DefaultFor(const QString& key);

/// The stored value of `key`, or its default.
QString ReadSetting(SettingsStore& settings, const QString& key);

} // namespace quillory
