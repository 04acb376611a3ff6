/*
 * Gathers the default of every setting the program reads into one table and looks keys up in it.
 * The table is built once, on the first call: the fixed rows come first, then one row for each
 * listing option that has a settings key, valued from a default-made ListingOptions. DefaultFor
 * scans the table, and ReadSetting hands the store that default together with the key.
 */
#include "core/settings_keys.h"

#include "platform/listing_options.h"
#include "platform/settings_store.h"

namespace quillory {

const std::vector<SettingDefault>& SettingDefaults() {
    // The lambda runs only once; every later call returns the same table.
    static const std::vector<SettingDefault> table = [] {
        std::vector<SettingDefault> rows = {
            {Keys::Option, QStringLiteral("2")},
            {Keys::Option1, QStringLiteral("1")},
            {Keys::Text1, QStringLiteral("*")},
            {Keys::ListView3, QString()},
            {Keys::Snapshot, QString()},
            {Keys::Extension, QStringLiteral("txt")},
            {Keys::LastFolder, QString()},
            {Keys::LastFolderDot, QString()},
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
        // The listing's options keep their defaults where they are declared.
        const ListingOptions defaults;
        // A listing option without a settings key gets no row, so DefaultFor gives empty text for
        // it.
        for (const ListingOptionSpec& spec : ListingOptionSpecs())
            if (spec.settingsKey)
                rows.push_back({QLatin1String(spec.settingsKey), spec.stored(defaults)});
        return rows;
    }();
    return table;
}

QString DefaultFor(const QString& key) {
    // The scan is linear and the first match wins, so if a listing option reused a fixed key, the
    // fixed row's value would be the one returned.
    for (const SettingDefault& entry : SettingDefaults())
        if (entry.key == key)
            return entry.value;
    return {};
}

QString ReadSetting(SettingsStore& settings, const QString& key) {
    return settings.read(key, DefaultFor(key));
}

} // namespace quillory
