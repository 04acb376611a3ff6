#include "window/listing_settings.h"

#include "core/settings_keys.h"
#include "platform/settings_store.h"

namespace quillory {

namespace {

using Paper = ListingPages::Options::Paper;

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

int pagesPerSheet(const QString& text) {
    const int n = text.toInt();
    return n == 2 || n == 4 ? n : 1;
}

Paper paper(const QString& text) {
    if (text == QStringLiteral("A4"))
        return Paper::A4;
    if (text == QStringLiteral("Letter"))
        return Paper::Letter;
    return Paper::ByLocale;
}

QString paperText(Paper paper) {
    switch (paper) {
    case Paper::A4:
        return QStringLiteral("A4");
    case Paper::Letter:
        return QStringLiteral("Letter");
    case Paper::ByLocale:
        break;
    }
    return {};
}

qreal fontSize(const QString& text) {
    bool ok = false;
    const double size = text.toDouble(&ok);
    // NaN fails both comparisons, so it falls back too.
    if (ok && size >= MinListingFontSize && size <= MaxListingFontSize)
        return size;
    return ListingPages::Options::DefaultFontSize;
}

} // namespace

ListingPages::Options StoredListingOptions(SettingsStore& settings) {
    ListingPages::Options options;
    options.pagePerFile = ReadSetting(settings, Keys::PrintPagePerFile) == QStringLiteral("1");
    options.lineNumbers = ReadSetting(settings, Keys::PrintLineNumbers) == QStringLiteral("1");
    options.pagesPerSheet = pagesPerSheet(ReadSetting(settings, Keys::PrintPagesPerSheet));
    options.landscape = ReadSetting(settings, Keys::PrintLandscape) == QStringLiteral("1");
    options.paper = paper(ReadSetting(settings, Keys::PrintPaper));
    options.fontSize = fontSize(ReadSetting(settings, Keys::PrintFontSize));
    options.highlight = ReadSetting(settings, Keys::PrintHighlight) == QStringLiteral("1");
    options.tableOfContents = ReadSetting(settings, Keys::PrintTableOfContents) == QStringLiteral("1");
    return options;
}

void StoreListingOptions(SettingsStore& settings, const ListingPages::Options& options) {
    settings.write(Keys::PrintPagePerFile, flag(options.pagePerFile));
    settings.write(Keys::PrintLineNumbers, flag(options.lineNumbers));
    settings.write(Keys::PrintPagesPerSheet, QString::number(options.pagesPerSheet));
    settings.write(Keys::PrintLandscape, flag(options.landscape));
    settings.write(Keys::PrintPaper, paperText(options.paper));
    settings.write(Keys::PrintFontSize, QString::number(options.fontSize));
    settings.write(Keys::PrintHighlight, flag(options.highlight));
    settings.write(Keys::PrintTableOfContents, flag(options.tableOfContents));
}

} // namespace quillory
