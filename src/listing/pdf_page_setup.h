#pragma once

#include "platform/listing_pages.h"

#include <vector>

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QTransform>

class QPainter;

namespace quillory {

/// The margin round a sheet, and the gap between the pages that share one, in millimetres: the same
/// on paper and in a PDF file.
constexpr qreal SheetMarginMillimeters = 15;
constexpr qreal SheetGapMillimeters = 6;
// Headings and the running head keep these sizes to 9 pt contents, whatever size those are set in.
constexpr qreal HeadingRatio = 10.5 / 9;
constexpr qreal RunningRatio = 7.5 / 9;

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

/// When a page's file was modified, as its running head shows it: "2026-12-13 10:42", local time;
/// empty when not known.
QString RunningHeadDate(const QDateTime& modified);

/// The running head of a page `width` wide from `origin`: the entry's name on the left, shortened
/// in the middle where it is long, and the time its file was modified on the right, when known.
void DrawRunningHead(QPainter& painter, const QFontMetricsF& metrics, const QPointF& origin, qreal width,
                     const QString& name, const QDateTime& modified);

/// The font families a listing is set in: DejaVu Sans Mono and DejaVu Sans where they are
/// installed, the system's fixed and general fonts otherwise. Needs a QGuiApplication.
struct FontFamilies {
    QString mono;
    QString sans;
};
const FontFamilies& ListingFonts();

} // namespace quillory
