#include "listing/pdf_page_setup.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QFileInfo>
#include <QFontDatabase>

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

// DejaVu is loaded from its files so that the output does not depend on what fontconfig prefers.
const FontFamilies& ListingFonts() {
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
        load("DejaVuSans-Bold.ttf");
        if (found.mono.isEmpty())
            found.mono = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        if (found.sans.isEmpty())
            found.sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        return found;
    }();
    return families;
}

// Qt's PDF engine compresses every finished page through two freshly allocated 16 MiB buffers.
// Above glibc's default threshold each of them is a new mapping whose pages fault in and are
// unmapped again, page after page: a third of the writing time. Taken from the heap and kept there,
// they cost nothing after the first page. The setting holds for the whole process.
void KeepPageBuffersInProcess() {
#ifdef __GLIBC__
    static const bool tuned = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    Q_UNUSED(tuned);
#endif
}
