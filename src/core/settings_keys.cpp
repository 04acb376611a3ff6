#include "core/settings_keys.h"

#include "platform/settings_store.h"

namespace quillory {

const std::vector<SettingDefault>& SettingDefaults() {
    static const std::vector<SettingDefault> table = {
        {Keys::Option, QStringLiteral("2")},
        {Keys::Option1, QStringLiteral("1")},
        {Keys::Text1, QStringLiteral("*")},
        {Keys::ListView3, QString()},
        {Keys::Snapshot, QString()},
        {Keys::Extension, QStringLiteral("txt")},
        {Keys::LastFolder, QString()},
        {Keys::LastFolderDot, QString()},
        {Keys::PrintPagePerFile, QStringLiteral("0")},
        {Keys::PrintLineNumbers, QStringLiteral("0")},
        {Keys::PrintPagesPerSheet, QStringLiteral("1")},
        {Keys::PrintLandscape, QStringLiteral("0")},
        {Keys::PrintPaper, QString()},
        {Keys::PrintFontSize, QStringLiteral("9")},
        {Keys::PrintHighlight, QStringLiteral("0")},
        {Keys::PrintTableOfContents, QStringLiteral("0")},
        {Keys::LastPdfFile, QString()},
        {Keys::ExcludePatterns, QString()},
        {Keys::SkipGitIgnored, QStringLiteral("0")},
        {Keys::SkipBinaryFiles, QStringLiteral("0")},
        {Keys::MaxFileSize, QString()},
        {Keys::ListingTree, QStringLiteral("0")},
        {Keys::WindowGeometry, QString()},
        {Keys::LastExportFolder, QString()},
        {Keys::SupportAddress, Defaults::SupportAddress},
        {Keys::WebSite, Defaults::WebSite},
        {Keys::ContactPage, Defaults::ContactPage},
    };
    return table;
}

QString DefaultFor(const QString& key) {
    for (const SettingDefault& entry : SettingDefaults())
        if (entry.key == key)
            return entry.value;
    return {};
}

QString ReadSetting(SettingsStore& settings, const QString& key) {
    return settings.read(key, DefaultFor(key));
}

} // namespace quillory
