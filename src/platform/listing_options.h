#pragma once

#include <vector>

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace quillory {

/// How a listing looks, as a person chooses it: on the command line, in the PDF and print dialogs,
/// and in the settings between runs. The PDF, the printer and the HTML page each read what they show.
struct ListingOptions {
    /// Every entry starts on a new page; not so for names only.
    bool pagePerFile = false;
    /// Every line of contents is numbered, from 1 in each entry; continued lines are not.
    bool lineNumbers = false;

    /// The paper a PDF is laid out on; a printer keeps the paper of its dialog.
    enum class Paper { ByLocale, A4, Letter };
    Paper paper = Paper::ByLocale;
    /// Sheets turned sideways; with two pages per sheet the pages stay upright side by side.
    bool landscape = false;
    /// Listing pages on each sheet: 1, 2 (side by side) or 4 (two by two).
    int pagesPerSheet = 1;
    /// The size of the contents in points; headings and the running head scale with it.
    qreal fontSize = DefaultFontSize;
    static constexpr qreal DefaultFontSize = 9;

    /// Keywords, strings, comments, numbers and preprocessor lines in colours that also read in
    /// grey; the language is chosen by the file's name and first line.
    bool highlight = false;
    /// A table of contents before the listing: every entry with the page it starts on.
    bool tableOfContents = false;
    /// The listing begins with the tree of its files and their sizes.
    bool tree = false;
    /// Tabs in the contents stop every this many columns.
    int tabWidth = 8;

    // What belongs to one document rather than to a person's choice; no option sets them.
    /// Names without contents: one compact row per name rather than a heading per entry.
    bool namesOnly = false;
    /// The document's title, for the PDF's properties or the printer's queue; may be empty.
    QString title;
};

/// The listings that take an option.
enum class ListingReach {
    Tree,    ///< every listing that can begin with a tree: text, PDF, Markdown, HTML
    Listing, ///< the listings a person prints: a PDF, or a page a browser prints
    Pages,   ///< the listings laid out on pages here: a PDF
};

/// One listing option: how the command line spells it, its help, which listings take it, the
/// settings key that keeps it, and how its text becomes its value.
struct ListingOptionSpec {
    enum class Kind { Flag, Choice, Number };
    /// A value of a choice: as the command line takes it (any case), as the settings keep it.
    struct Choice {
        const char* word;
        const char* stored;
        int value;
    };

    const char* name;      ///< "--paper"
    const char* valueName; ///< as --help names the value, "a4|letter"; none for a flag
    const char* help;      ///< a "\n" begins a line under the first
    ListingReach reach;
    const char* settingsKey; ///< none: kept apart from the other options
    Kind kind;
    bool ListingOptions::*flag = nullptr;
    // A choice: its values, and where the one chosen goes. The default may have no word.
    std::vector<Choice> choices = {};
    int (*choiceOf)(const ListingOptions&) = nullptr;
    void (*choose)(ListingOptions&, int) = nullptr;
    // A number: its range, what it measures ("a size in points"), whole numbers only or not.
    double min = 0;
    double max = 0;
    const char* measures = nullptr;
    bool whole = false;
    double (*numberOf)(const ListingOptions&) = nullptr;
    void (*setNumber)(ListingOptions&, double) = nullptr;

    /// Sets the option from its command-line value (none for a flag); returns an error text, empty
    /// when the value is sound.
    QString parse(const QString& value, ListingOptions& options) const;
    /// Reads the option from its stored text; a text the program would not have written leaves
    /// the default.
    void read(const QString& stored, ListingOptions& options) const;
    /// The text the settings keep for the option's value in `options`.
    QString stored(const ListingOptions& options) const;
};

/// Every listing option, in the order --help lists them.
const std::vector<ListingOptionSpec>& ListingOptionSpecs();

/// The option the command line spells `name` ("--paper"); it must be one of ListingOptionSpecs().
const ListingOptionSpec& ListingOptionNamed(const char* name);

} // namespace quillory
