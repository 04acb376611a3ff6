/*
 * Chooses the PDF sheet's paper and orientation, and places one, two or four listing pages on it.
 * PdfSheet picks the orientation so that two pages a sheet stand side by side. PlacesOnSheet then
 * gives the size a page is laid out at and a transform for each slot.
 */
#include "listing/sheet_setup.h"

#include <cmath>

#include <QPageSize>

namespace quillory {

bool UsesLetterPaper(const QLocale& locale) {
    switch (locale.territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::PuertoRico:
    case QLocale::Guam:
    case QLocale::UnitedStatesVirginIslands:
    case QLocale::AmericanSamoa:
    case QLocale::NorthernMarianaIslands:
    case QLocale::UnitedStatesOutlyingIslands:
        return true;
    default:
        return false;
    }
}

QPageLayout PdfSheet(const ListingPages::Options& options, const QLocale& locale, const QMarginsF& margins) {
    using Paper = ListingPages::Options::Paper;
    const bool letter = options.paper == Paper::Letter || (options.paper == Paper::ByLocale && UsesLetterPaper(locale));
    // Two pages a sheet flip the orientation: landscape with two a sheet comes out portrait.
    const bool sideways = options.landscape != (options.pagesPerSheet == 2);
    return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4),
                       sideways ? QPageLayout::Landscape : QPageLayout::Portrait, margins, QPageLayout::Millimeter);
}

SheetPlaces PlacesOnSheet(const QSizeF& area, int pagesPerSheet, qreal gap) {
    // Any other count fills the whole area untransformed.
    if (pagesPerSheet != 2 && pagesPerSheet != 4)
        return {area, {QTransform()}};
    const bool wide = area.width() >= area.height();
    // Two pages on a wide area sit in one row of two, on a tall one in one column of two.
    const int columns = pagesPerSheet == 4 || wide ? 2 : 1;
    const int rows = pagesPerSheet / columns;
    // A page keeps about the proportions of a whole sheet: two a sheet halve its area, four quarter it.
    const qreal scale = pagesPerSheet == 2 ? M_SQRT1_2 : 0.5;
    const QSizeF cell((area.width() - (columns - 1) * gap) / columns, (area.height() - (rows - 1) * gap) / rows);
    // With four pages on a 200 by 280 area and a gap of 6, a cell is 97 by 137 and a page 194 by
    // 274.
    SheetPlaces sheet{cell / scale, {}};
    for (int i = 0; i < pagesPerSheet; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        QTransform place;
        place.translate(column * (cell.width() + gap), row * (cell.height() + gap));
        // The scale applies first, in the page's own coordinates, so the shrunk page lands with
        // its corner on the cell's corner.
        place.scale(scale, scale);
        sheet.places.push_back(place);
    }
    return sheet;
}

} // namespace quillory
