#pragma once

#include "platform/listing_pages.h"

namespace quillory {

class SettingsStore;

/// The font sizes a person may choose for the listing's contents, in points.
constexpr int MinListingFontSize = 4;
constexpr int MaxListingFontSize = 36;

/// The printed listing's options as the settings keep them from one print to the next. A stored
/// value the program would not have written reads as its default.
ListingPages::Options StoredListingOptions(SettingsStore& settings);
void StoreListingOptions(SettingsStore& settings, const ListingPages::Options& options);

} // namespace quillory
