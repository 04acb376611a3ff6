#pragma once

#include <QString>

namespace quillory {

/// The font families a listing is set in: DejaVu Sans Mono and DejaVu Sans where they are
/// installed, the system's fixed and general fonts otherwise. Needs a QGuiApplication.
struct FontFamilies {
    QString mono;
    QString sans;
};
const FontFamilies& ListingFonts();

// Headings and the running head keep these sizes to 9 pt contents, whatever size those are set in.
constexpr qreal HeadingRatio = 10.5 / 9;
constexpr qreal RunningRatio = 7.5 / 9;

} // namespace quillory
