#pragma once

#include "platform/listing_pages.h"

namespace quillory {

class SettingsStore;

/// The printed listing's options as the settings keep them from one print to the next.
ListingPages::Options StoredListingOptions(SettingsStore& settings);
void StoreListingOptions(SettingsStore& settings, const ListingPages::Options& options);

} // namespace quillory
