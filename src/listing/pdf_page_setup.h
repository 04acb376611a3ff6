#pragma once

#include <QLocale>
#include <QString>

namespace quillory {

/// Whether `locale` uses US Letter paper (the United States and its territories, and Canada);
/// everywhere else uses A4.
bool UsesLetterPaper(const QLocale& locale);

/// The font families a listing is set in: DejaVu Sans Mono and DejaVu Sans where they are
/// installed, the system's fixed and general fonts otherwise. Needs a QGuiApplication.
struct FontFamilies {
    QString mono;
    QString sans;
};
const FontFamilies& ListingFonts();

} // namespace quillory
