/*
 * Finds the listing's font families once per process. The DejaVu files are registered with Qt's
 * font database from one fixed folder, and where a file is missing or fails to load, the system's
 * fixed or general font family is used instead.
 */
#include "listing/listing_fonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QStringList>

namespace quillory {

// DejaVu is loaded from its files so that the output does not depend on what fontconfig prefers.
const FontFamilies& ListingFonts() {
    // The lambda runs only on the first call, and C++ makes that initialisation thread-safe. Every
    // later call returns the same families.
    static const FontFamilies families = [] {
        const auto load = [](const char* file) {
            const QString path = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QLatin1String(file);
            if (!QFileInfo::exists(path))
                return QString();
            const int id = QFontDatabase::addApplicationFont(path);
            const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            return names.isEmpty() ? QString() : names.first();
        };
        FontFamilies found;
        found.mono = load("DejaVuSansMono.ttf");
        found.sans = load("DejaVuSans.ttf");
        // Registered only so the font database has the bold face; its family name is not kept.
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
