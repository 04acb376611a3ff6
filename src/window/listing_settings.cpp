/*
 * Reads and writes the listing options through the spec table, only for specs that have a settings
 * key; each spec converts its field.
 */
#include "window/listing_settings.h"

#include "core/settings_keys.h"
#include "platform/settings_store.h"

namespace quillory {

// Starts from defaults, so an option without a key keeps its default value.
ListingOptions StoredListingOptions(SettingsStore& settings) {
    ListingOptions options;
    for (const ListingOptionSpec& spec : ListingOptionSpecs())
        if (spec.settingsKey)
            spec.read(ReadSetting(settings, QLatin1String(spec.settingsKey)), options);
    return options;
}

void StoreListingOptions(SettingsStore& settings, const ListingOptions& options) {
    for (const ListingOptionSpec& spec : ListingOptionSpecs())
        if (spec.settingsKey)
            settings.write(QLatin1String(spec.settingsKey), spec.stored(options));
}

} // namespace quillory
