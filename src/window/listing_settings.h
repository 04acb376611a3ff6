#pragma once

#include "platform/listing_options.h"

namespace quillory {

class SettingsStore;

/// The listing's options as the settings keep them from one print to the next. A stored value the
/// program would not have written reads as its default.
ListingOptions StoredListingOptions(SettingsStore& settings);
void StoreListingOptions(SettingsStore& settings, const ListingOptions& options);

} // namespace quillory
