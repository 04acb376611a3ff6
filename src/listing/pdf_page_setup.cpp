/*
 * Chooses the sheet a listing is written on and the places its pages take there, draws a page's
 * running head, and finds the fonts the listing is set in. PdfSheet picks the paper from the
 * options or the locale and turns it for landscape and for two pages a sheet. PlacesOnSheet then
 * splits the sheet's printable area into one, two or four cells, each with a transform that scales
 * a page into it. ListingFonts registers the DejaVu files once and keeps the families in a static.
 */
#include "listing/pdf_page_setup.h"

#include <cmath>

#include <QFileInfo>
#include <QFontDatabase>
#include <QPageSize>
#include <QPainter>

namespace quillory {

bool UsesLetterPaper(const QLocale& locale) {
    // Only the territory is looked at, so any language spoken in one of these territories gets
    // Letter.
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
    // The inequality works as exclusive or: portrait with two pages a sheet gives a landscape
    // sheet with the two portrait pages side by side, and landscape with two gives a portrait
    // sheet with the two landscape pages one above the other.
    const bool sideways = options.landscape != (options.pagesPerSheet == 2);
    return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4),
                       sideways ? QPageLayout::Landscape : QPageLayout::Portrait, margins, QPageLayout::Millimeter);
}

SheetPlaces PlacesOnSheet(const QSizeF& area, int pagesPerSheet, qreal gap) {
    // Any other count, 1 included, lays one page over the whole area, untransformed.
    if (pagesPerSheet != 2 && pagesPerSheet != 4)
        return {area, {QTransform()}};
    const bool wide = area.width() >= area.height();
    // Two pages stand side by side on a wide area and one above the other on a tall one; four
    // always make a two-by-two grid.
    const int columns = pagesPerSheet == 4 || wide ? 2 : 1;
    const int rows = pagesPerSheet / columns;
    // A page keeps about the proportions of a whole sheet: two a sheet halve its area, four quarter it.
    const qreal scale = pagesPerSheet == 2 ? M_SQRT1_2 : 0.5;
    const QSizeF cell((area.width() - (columns - 1) * gap) / columns, (area.height() - (rows - 1) * gap) / rows);
    // The page is the cell enlarged by 1/scale, so a page laid out at that size and scaled back
    // fills its cell. Example: an area of 267 by 180, two pages, gap 6: the cell is 130.5 by 180
    // and the page about 184.6 by 254.6.
    SheetPlaces sheet{cell / scale, {}};
    for (int i = 0; i < pagesPerSheet; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        QTransform place;
        place.translate(column * (cell.width() + gap), row * (cell.height() + gap));
        // Qt applies the scale to a point before the translation, so a page point (x, y) lands at
        // x·scale plus the column's offset and y·scale plus the row's offset.
        place.scale(scale, scale);
        sheet.places.push_back(place);
    }
    return sheet;
}

QString RunningHeadDate(const QDateTime& modified) {
    return modified.isValid() ? modified.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

void DrawRunningHead(QPainter& painter, const QFontMetricsF& metrics, const QPointF& origin, qreal width,
                     const QString& name, const QDateTime& modified) {
    qreal nameWidth = width;
    if (modified.isValid()) {
        const QString date = RunningHeadDate(modified);
        const qreal dateWidth = metrics.horizontalAdvance(date);
        painter.drawText(origin + QPointF(width - dateWidth, 0), date);
        // The name gets what the date leaves, less room for three spaces between the two.
        nameWidth -= dateWidth + 3 * metrics.horizontalAdvance(u' ');
    }
    // qMax keeps the width at zero when the date takes more than the whole width; elidedText then
    // returns only what fits in it.
    painter.drawText(origin, metrics.elidedText(name, Qt::ElideMiddle, qMax<qreal>(0, nameWidth)));
}

// DejaVu is loaded from its files so that the output does not depend on what fontconfig prefers.
const FontFamilies& ListingFonts() {
    // The initialisation runs on the first call only, and C++ makes it thread-safe; every later
    // call returns the same families.
    static const FontFamilies families = [] {
        const auto load = [](const char* file) {
            const QString path = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QLatin1String(file);
            if (!QFileInfo::exists(path))
                return QString();
            // Adds the file to the application's font database; a negative id means it could not
            // be loaded.
            const int id = QFontDatabase::addApplicationFont(path);
            const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            return names.isEmpty() ? QString() : names.first();
        };
        FontFamilies found;
        found.mono = load("DejaVuSansMono.ttf");
        found.sans = load("DejaVuSans.ttf");
        // Its family is not kept; loading it only registers the bold face with the font database.
        load("DejaVuSans-Bold.ttf");
        if (found.mono.isEmpty())
            found.mono = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        if (found.sans.isEmpty())
            found.sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        return found;
    }();
    return families;
}

} // namespace quillory
