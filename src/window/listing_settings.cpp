#include "window/listing_settings.h"

#include "core/settings_keys.h"
#include "platform/settings_store.h"

namespace quillory {

namespace {

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

ListingPages::Options StoredListingOptions(SettingsStore& settings) {
    ListingPages::Options options;
    options.pagePerFile = ReadSetting(settings, Keys::PrintPagePerFile) == QStringLiteral("1");
    options.lineNumbers = ReadSetting(settings, Keys::PrintLineNumbers) == QStringLiteral("1");
    return options;
}

void StoreListingOptions(SettingsStore& settings, const ListingPages::Options& options) {
    settings.write(Keys::PrintPagePerFile, flag(options.pagePerFile));
    settings.write(Keys::PrintLineNumbers, flag(options.lineNumbers));
}

} // namespace quillory
