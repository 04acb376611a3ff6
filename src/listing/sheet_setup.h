#pragma once

#include "platform/listing_pages.h"

#include <vector>

#include <QLocale>
#include <QPageLayout>
#include <QSizeF>
#include <QTransform>

namespace quillory {

/// The margin round a sheet, and the gap between the pages that share one, in millimetres: the same
/// on paper and in a PDF file.
constexpr qreal SheetMarginMillimeters = 15;
constexpr qreal SheetGapMillimeters = 6;

/// Whether `locale` uses US Letter paper (the United States and its territories, and Canada);
/// everywhere else uses A4.
bool UsesLetterPaper(const QLocale& locale);

/// The sheet a PDF file is written on: the paper chosen, or the one `locale` uses; turned sideways
/// for landscape, and once more for two pages a sheet, which stand side by side.
QPageLayout PdfSheet(const ListingPages::Options& options, const QLocale& locale, const QMarginsF& margins);

/// Where the listing's pages go on a sheet whose printable area is `area`, with `gap` between them
/// (device units): one fills it; two share its longer side; four stand two by two. Each page is laid
/// out at `page` size and painted through its transform, which scales it down into its place.
struct SheetPlaces {
    QSizeF page;
    std::vector<QTransform> places; // in the order the pages fill a sheet
};
SheetPlaces PlacesOnSheet(const QSizeF& area, int pagesPerSheet, qreal gap);

} // namespace quillory
