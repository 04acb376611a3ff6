/*
 * Converts each listing option between three forms from one table of specs: a command-line value,
 * the text kept in the settings, and a field of ListingOptions. A spec's kind decides how parse,
 * read and stored work. A flag goes through a pointer to a bool member. A choice matches words
 * against its list and goes through choiceOf and choose. A number is range-checked and goes
 * through numberOf and setNumber. parse returns an error text for bad input, while read quietly
 * keeps the default, and ListingOptionNamed finds a spec by its command-line spelling.
 */
#include "platform/listing_options.h"

#include <cmath>
#include <cstring>

namespace quillory {

namespace {

// "a, b or c"
QString alternatives(const QStringList& words) {
    // No words give an empty text and one word gives itself; otherwise all but the last are joined
    // with commas, so {"1", "2", "4"} gives "1, 2 or 4" and {"a4", "letter"} gives "a4 or letter".
    if (words.size() < 2)
        return words.join(QString());
    return QStringList(words.mid(0, words.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
           words.last();
}

QString numberText(double number) {
    return QString::number(number);
}

} // namespace

// A flag ignores `value` and can only be switched on here; read is what can clear it.
QString ListingOptionSpec::parse(const QString& value, ListingOptions& options) const {
    const QString option = QLatin1String(name);
    switch (kind) {
    case Kind::Flag:
        options.*flag = true;
        return {};
    case Kind::Choice: {
        QStringList words;
        for (const Choice& choice : choices) {
            // A choice without a word, such as ByLocale, cannot be typed and is left out of the
            // error's list.
            if (!choice.word)
                continue;
            // Only the typed value is lowered, so the table's words must be lowercase: "A4" and
            // "a4" both choose Paper::A4.
            if (value.toLower() == QLatin1String(choice.word)) {
                choose(options, choice.value);
                return {};
            }
            words << QLatin1String(choice.word);
        }
        // For example "--paper takes a4 or letter, not b5"; the choice is left unchanged.
        return option + QStringLiteral(" takes ") + alternatives(words) + QStringLiteral(", not ") + value;
    }
    case Kind::Number: {
        bool ok = false;
        // For a whole number toInt rejects "8.5" outright, so ok is false rather than the value
        // being truncated.
        const double number = whole ? value.toInt(&ok) : value.toDouble(&ok);
        // NaN fails both comparisons.
        if (!ok || !(number >= min && number <= max))
            return option + QStringLiteral(" takes ") + QLatin1String(measures) + QStringLiteral(" from ") +
                   numberText(min) + QStringLiteral(" to ") + numberText(max) + QStringLiteral(", not ") + value;
        // For example "--tab-width 20" fails with "--tab-width takes a width in columns from 1 to
        // 16, not 20".
        setNumber(options, number);
        return {};
    }
    }
    // Reached only if kind holds none of the listed values.
    return {};
}

void ListingOptionSpec::read(const QString& text, ListingOptions& options) const {
    switch (kind) {
    case Kind::Flag:
        // Any text but "1", including an empty or garbled one, reads as false.
        options.*flag = text == QStringLiteral("1");
        return;
    case Kind::Choice:
        // Stored texts match case-sensitively, and ByLocale's empty stored text matches an empty
        // setting; with no match the option keeps its value.
        for (const Choice& choice : choices)
            if (text == QLatin1String(choice.stored))
                choose(options, choice.value);
        return;
    case Kind::Number: {
        bool ok = false;
        const double number = text.toDouble(&ok);
        // Stored numbers are always read as doubles, so a whole option takes "8" or "8.0" as 8 but
        // ignores "8.5" and anything out of range.
        if (ok && number >= min && number <= max && (!whole || std::trunc(number) == number))
            setNumber(options, number);
        return;
    }
    }
}

QString ListingOptionSpec::stored(const ListingOptions& options) const {
    switch (kind) {
    case Kind::Flag:
        return options.*flag ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::Choice:
        for (const Choice& choice : choices)
            if (choice.value == choiceOf(options))
                return QLatin1String(choice.stored);
        // A choice value that is in none of the entries is stored as an empty text, which read
        // then takes as ByLocale for the paper.
        return {};
    case Kind::Number:
        return numberText(numberOf(options));
    }
    return {};
}

const std::vector<ListingOptionSpec>& ListingOptionSpecs() {
    using Kind = ListingOptionSpec::Kind;
    using Paper = ListingOptions::Paper;
    // Built once on the first call and shared after that; its order is the order --help lists.
    // --tree has no settings key because it is kept apart from the other options.
    static const std::vector<ListingOptionSpec> specs = {
        {.name = "--tree",
         .valueName = nullptr,
         .help = "begin with the tree of the listed files and\ntheir sizes, as tree -h --du draws it",
         .reach = ListingReach::Tree,
         .settingsKey = nullptr, // the window's menu item keeps it
         .kind = Kind::Flag,
         .flag = &ListingOptions::tree},
        {.name = "--page-per-file",
         .valueName = nullptr,
         .help = "start each file on a new page (ignored with --no-contents)",
         .reach = ListingReach::Listing,
         .settingsKey = "PrintPagePerFile",
         .kind = Kind::Flag,
         .flag = &ListingOptions::pagePerFile},
        {.name = "--line-numbers",
         .valueName = nullptr,
         .help = "number the lines of each file's contents",
         .reach = ListingReach::Listing,
         .settingsKey = "PrintLineNumbers",
         .kind = Kind::Flag,
         .flag = &ListingOptions::lineNumbers},
        {.name = "--paper",
         .valueName = "a4|letter",
         .help = "the paper (default: Letter in the US and Canada, A4 elsewhere)",
         .reach = ListingReach::Pages,
         .settingsKey = "PrintPaper",
         .kind = Kind::Choice,
         .choices = {{nullptr, "", static_cast<int>(Paper::ByLocale)},
                     {"a4", "A4", static_cast<int>(Paper::A4)},
                     {"letter", "Letter", static_cast<int>(Paper::Letter)}},
         .choiceOf = [](const ListingOptions& o) { return static_cast<int>(o.paper); },
         .choose = [](ListingOptions& o, int value) { o.paper = static_cast<Paper>(value); }},
        {.name = "--landscape",
         .valueName = nullptr,
         .help = "turn the sheets sideways",
         .reach = ListingReach::Pages,
         .settingsKey = "PrintLandscape",
         .kind = Kind::Flag,
         .flag = &ListingOptions::landscape},
        {.name = "--pages-per-sheet",
         .valueName = "1|2|4",
         .help = "listing pages on each sheet: 2 side by side, 4 two by two (default 1)",
         .reach = ListingReach::Pages,
         .settingsKey = "PrintPagesPerSheet",
         .kind = Kind::Choice,
         .choices = {{"1", "1", 1}, {"2", "2", 2}, {"4", "4", 4}},
         .choiceOf = [](const ListingOptions& o) { return o.pagesPerSheet; },
         .choose = [](ListingOptions& o, int value) { o.pagesPerSheet = value; }},
        {.name = "--font-size",
         .valueName = "PT",
         .help = "the size of the contents in points, from 4 to 36 (default 9)",
         .reach = ListingReach::Pages,
         .settingsKey = "PrintFontSize",
         .kind = Kind::Number,
         // Smaller is not legible on paper; larger leaves a few words a row.
         .min = 4,
         .max = 36,
         .measures = "a size in points",
         .numberOf = [](const ListingOptions& o) { return double(o.fontSize); },
         .setNumber = [](ListingOptions& o, double value) { o.fontSize = value; }},
        {.name = "--highlight",
         .valueName = nullptr,
         .help = "colour keywords, strings, comments, numbers and preprocessor\nlines, by the file's language",
         .reach = ListingReach::Listing,
         .settingsKey = "PrintHighlight",
         .kind = Kind::Flag,
         .flag = &ListingOptions::highlight},
        {.name = "--toc",
         .valueName = nullptr,
         .help = "begin with a table of contents: every file and the page it starts on",
         .reach = ListingReach::Pages,
         .settingsKey = "PrintTableOfContents",
         .kind = Kind::Flag,
         .flag = &ListingOptions::tableOfContents},
        {.name = "--tab-width",
         .valueName = "N",
         .help = "tabs stop every N columns, from 1 to 16 (default 8)",
         .reach = ListingReach::Listing,
         .settingsKey = "PrintTabWidth",
         .kind = Kind::Number,
         .min = 1,
         .max = 16,
         .measures = "a width in columns",
         .whole = true,
         .numberOf = [](const ListingOptions& o) { return double(o.tabWidth); },
         .setNumber = [](ListingOptions& o, double value) { o.tabWidth = static_cast<int>(value); }},
    };
    return specs;
}

const ListingOptionSpec& ListingOptionNamed(const char* name) {
    for (const ListingOptionSpec& spec : ListingOptionSpecs())
        if (std::strcmp(spec.name, name) == 0)
            return spec;
    // An unknown name stops a debug build; other builds fall back to the first spec, --tree.
    Q_ASSERT_X(false, "ListingOptionNamed", name);
    return ListingOptionSpecs().front();
}

} // namespace quillory
