/*
 * One table of BatchOption entries, built once, drives four jobs: parsing the batch command line,
 * writing the usage synopsis, writing --help, and refusing options the chosen format does not
 * take. The table's order is the order of the usage words and the --help lines. ParseBatchOptions
 * walks the arguments and takes a value either after "=" or from the next argument. It then
 * applies that value through the entry's text member, flag, listing spec or parse function, and
 * ends with checks on the whole command. IsBatchOption works on raw C strings, so the process can
 * tell whether batch mode is asked before Qt or any QString decoding starts.
 */
#include "app/batch_options.h"

#include "app/batch_formats.h"
#include "core/exclude_patterns.h"
#include "core/walk_selection.h"

#include <algorithm>
#include <cstring>

namespace quillory {

namespace {

// Where an option shows in the usage lines.
enum class Shown { Required, Optional, Repeated, HelpOnly };

// One option of the batch mode: its name, its value, its place in the usage, its line in --help and
// what it sets. An option with a value sets `text` to it or runs `parse`; one without sets `flag`.
struct BatchOption {
    const char* name;
    const char* shortName = nullptr; // "-h"
    const char* value = nullptr;     // as --help names it; none: the option takes no value
    QString usageValue = {};         // as the usage names it, when not `value`
    Shown shown = Shown::Optional;
    // Points at the BatchFormat flag that must be set for this option to be accepted; null means
    // every format takes it.
    bool BatchFormat::*only = nullptr; // the formats that take it, when not all of them
    // --contents and --no-contents are joined this way: the usage shows "[--contents |
    // --no-contents]" and --help prints both names on one line with the second one's help.
    bool joinsNext = false;            // one line with the next option in --help, one choice in the usage
    // BatchHelp indents each line after a "\n" to HelpColumn, so it sits under the first line.
    QString help = {};                 // a "\n" begins a line under the first
    // ParseBatchOptions tries text, then flag, then listing, then parse, and uses only the first
    // one that is set.
    QString BatchOptions::*text = nullptr;
    bool BatchOptions::*flag = nullptr;
    // --no-contents writes false into the same member that --contents sets to true, so whichever
    // of the two comes last on the command line wins.
    bool flagValue = true;
    QString (*parse)(BatchOptions& options, const QString& value) = nullptr; // an error, or empty
    const ListingOptionSpec* listing = nullptr; // a listing option: its value goes to BatchOptions::listing
};

// A listing option as the batch mode shows and takes it.
BatchOption listingOption(const ListingOptionSpec& spec) {
    // The help is prefixed with the formats that take the option, giving a line such as "pdf, html
    // only: ..." for an option whose reach is Listing.
    bool BatchFormat::*only = BatchFormatTaking(spec.reach);
    return {.name = spec.name,
            .value = spec.valueName,
            .only = only,
            .help = BatchFormatNames(only) + QStringLiteral(" only: ") + QLatin1String(spec.help),
            .listing = &spec};
}

// The listing options that every listing takes, or those that some take only.
void appendListingOptions(std::vector<BatchOption>& options, bool everyListing) {
    // Passing true takes only the Tree-reach specs; passing false takes all the others. That is
    // how the two groups land at different places in the table.
    for (const ListingOptionSpec& spec : ListingOptionSpecs())
        if ((spec.reach == ListingReach::Tree) == everyListing)
            options.push_back(listingOption(spec));
}

const std::vector<BatchOption>& batchOptions() {
    // This is a function-local static, so the table is built on the first call and every later
    // call returns the same vector. Pointers into it, as findOption returns, therefore stay valid.
    static const std::vector<BatchOption> options = [] {
        std::vector<BatchOption> all = {
            {.name = "--export",
             .value = "FORMAT",
             .usageValue = AllBatchFormatNames("|", "|"),
             .shown = Shown::Required,
             .help = AllBatchFormatNames(", ", " or "),
             .text = &BatchOptions::formatName},
            {.name = "--output",
             .value = "PATH",
             .shown = Shown::Required,
             .help = QStringLiteral("the file to write; - writes to standard output"),
             .text = &BatchOptions::output},
            {.name = "--filter",
             .value = "EXT",
             .help = QStringLiteral("extension of the files taken from folders, such as md, .md or *.md;\n"
                                    "several as c,h,cpp or repeated (default *: every file)"),
             .parse =
                 [](BatchOptions& o, const QString& value) {
                     // An empty list from FilterExtensions, as "*" gives, switches everyExtension
                     // on, and it stays on through any later --filter.
                     const QStringList extensions = FilterExtensions(value);
                     o.everyExtension = o.everyExtension || extensions.isEmpty(); // "*" takes every file
                     // Repeated --filter options add to the list and skip extensions already in
                     // it.
                     for (const QString& extension : extensions)
                         if (!o.extensions.contains(extension))
                             o.extensions << extension;
                     // `filter` gets "*" or the first extension. BatchRun hands the whole list to
                     // the workspace only when it holds more than one extension, so a single
                     // extension travels through `filter` alone.
                     o.filter = o.everyExtension ? QStringLiteral("*") : o.extensions.first();
                     return QString();
                 }},
            {.name = "--git-ignore",
             .help = QStringLiteral("in a Git work tree, take the files Git lists (git ls-files --cached --others\n"
                                    "--exclude-standard), hidden ones included"),
             .flag = &BatchOptions::gitIgnore},
            {.name = "--exclude",
             .value = "GLOB",
             .shown = Shown::Repeated,
             .help = QStringLiteral("leave out the files and folders GLOB matches, as .gitignore matches:\n"
                                    "node_modules, *.log, build/, src/**/gen"),
             .parse =
                 [](BatchOptions& o, const QString& value) {
                     // A GLOB that ExcludePatterns rejects ends parsing, with the option and the
                     // problem in the message.
                     if (const QString problem = ExcludePatterns::problem(value); !problem.isEmpty())
                         return QString(QStringLiteral("--exclude ") + value + QStringLiteral(": ") + problem);
                     o.excludes << value;
                     return QString();
                 }},
            {.name = "--skip-binary",
             .help = QStringLiteral("leave out files with a NUL byte in their first 8 KiB"),
             .flag = &BatchOptions::skipBinary},
            {.name = "--max-size",
             .value = "SIZE",
             .help = QStringLiteral("leave out files larger than SIZE, such as 500K or 2M"),
             .parse =
                 [](BatchOptions& o, const QString& value) {
                     // ParseSize returns a negative number for text that is not a size; that
                     // number is kept, but the error ends parsing.
                     o.maxSize = ParseSize(value);
                     if (o.maxSize < 0)
                         return QString(QStringLiteral("--max-size takes a size such as 500K or 2M, not ") + value);
                     return QString();
                 }},
        };
        // The Tree-reach listing options go here, after the file-selection options and before
        // --names.
        appendListingOptions(all, true);
        all.insert(all.end(),
                   {
                       {.name = "--names",
                        .value = "path|name",
                        .help = QStringLiteral("introduce each file by its full path (default) or its name only"),
                        .parse =
                            [](BatchOptions& o, const QString& value) {
                                // The comparison is exact and case-sensitive, so "Path" is
                                // refused.
                                if (value != QStringLiteral("path") && value != QStringLiteral("name"))
                                    return QString(QStringLiteral("--names takes path or name, not ") + value);
                                o.pathNames = value == QStringLiteral("path");
                                return QString();
                            }},
                       {.name = "--contents", .joinsNext = true, .flag = &BatchOptions::contents},
                       {.name = "--no-contents",
                        .help = QStringLiteral("print each file's contents after its name (default) or not"),
                        .flag = &BatchOptions::contents,
                        .flagValue = false},
                       {.name = "--remove-containing",
                        .value = "TEXT",
                        .shown = Shown::Repeated,
                        .help = QStringLiteral("drop the files whose path contains TEXT, ignoring case"),
                        .parse =
                            [](BatchOptions& o, const QString& value) {
                                // Removals are kept in the order given, and BatchRun applies them
                                // in that order after the folders are walked.
                                o.removals.push_back({true, value});
                                return QString();
                            }},
                       {.name = "--remove-not-containing",
                        .value = "TEXT",
                        .shown = Shown::Repeated,
                        .help = QStringLiteral("drop the files whose path does not contain TEXT"),
                        .parse =
                            [](BatchOptions& o, const QString& value) {
                                o.removals.push_back({false, value});
                                return QString();
                            }},
                   });
        // The remaining listing options go here, before --overwrite and the general options.
        appendListingOptions(all, false);
        all.insert(
            all.end(),
            {
                {.name = "--overwrite",
                 .help = QStringLiteral("replace an existing output file"),
                 .flag = &BatchOptions::overwrite},
                {.name = "--in-place",
                 .help = QStringLiteral("write an output whose folder takes no new file into the file itself;\n"
                                        "a failure or a stop part-way then leaves it cut short"),
                 .flag = &BatchOptions::inPlace},
                {.name = "--verbose",
                 .help = QStringLiteral("name where in the program each failure was met, and pass on Qt's notes"),
                 .flag = &BatchOptions::verbose},
                {.name = "--help",
                 .shortName = "-h",
                 .shown = Shown::HelpOnly,
                 .joinsNext = true,
                 .flag = &BatchOptions::help},
                {.name = "--version", .shown = Shown::HelpOnly, .flag = &BatchOptions::version},
            });
        return all;
    }();
    return options;
}

// Compares the whole argument with the long or short name, so any "=value" must already be cut
// off. The pointer returned points into the static table.
const BatchOption* findOption(const QString& arg) {
    for (const BatchOption& option : batchOptions())
        if (arg == QLatin1String(option.name) || (option.shortName && arg == QLatin1String(option.shortName)))
            return &option;
    return nullptr;
}

// The usage's lines break before this width.
constexpr qsizetype UsageWidth = 110;
// Where the option's help begins in --help, after two spaces of indent.
constexpr qsizetype HelpColumn = 29;

// usageValue wins over value. An option with neither yields only its name: "--git-ignore" stays
// bare, while "--export" becomes "--export text|rtf|...|html".
QString usageWord(const BatchOption& option) {
    const QString value = !option.usageValue.isEmpty() ? option.usageValue : QLatin1String(option.value);
    return QLatin1String(option.name) + (value.isEmpty() ? QString() : u' ' + value);
}

} // namespace

// HelpOnly options are left out. Options joined by joinsNext become one choice separated by " | ".
// Required options appear bare, optional ones in brackets, and repeated ones in brackets followed
// by "...".
QString BatchSynopsis() {
    QStringList words;
    QStringList choices; // the options shown as one
    for (const BatchOption& option : batchOptions()) {
        if (option.shown == Shown::HelpOnly)
            continue;
        choices << usageWord(option);
        if (option.joinsNext)
            continue;
        const QString word = choices.join(QStringLiteral(" | "));
        choices.clear();
        if (option.shown == Shown::Required)
            words << word;
        else
            words << u'[' + word + (option.shown == Shown::Repeated ? QStringLiteral("]...") : QStringLiteral("]"));
    }
    words << QStringLiteral("[--]") << QStringLiteral("ITEM...");
    const QString start = QStringLiteral("usage: quillory");
    QString usage;
    QString line = start;
    for (const QString& word : words) {
        // A word that would push the line past 110 characters starts a new line indented by the 15
        // characters of "usage: quillory". The first check keeps at least one word on each line,
        // however long that word is.
        if (line.size() > start.size() && line.size() + 1 + word.size() > UsageWidth) {
            usage += line + u'\n';
            line = QString(start.size(), u' ');
        }
        line += u' ' + word;
    }
    // The second usage line describes the window mode, which takes the same ITEMs without
    // --export.
    return usage + line + QStringLiteral("\n   or: quillory [QT-OPTION]... [ITEM]... [-- ITEM...]\n");
}

QString BatchHelp() {
    QString list;
    QStringList names; // the options on one line
    // The short name comes before the long one, and a joinsNext option gathers its names on the
    // same line as the following option.
    for (const BatchOption& option : batchOptions()) {
        if (option.shortName)
            names << QLatin1String(option.shortName);
        names << QLatin1String(option.name) + (option.value ? u' ' + QLatin1String(option.value) : QString());
        if (option.joinsNext)
            continue;
        QString line = QStringLiteral("  ") + names.join(QStringLiteral(", "));
        names.clear();
        if (!option.help.isEmpty()) {
            // Pads the names to column 29, but always with at least two spaces. "  --output PATH"
            // is 15 characters and gets 14 spaces. "  --remove-not-containing TEXT" is 30
            // characters and gets 2, so its help starts at column 32.
            line += QString(std::max<qsizetype>(2, HelpColumn - line.size()), u' ');
            line += QString(option.help).replace(u'\n', u'\n' + QString(HelpColumn, u' '));
        }
        list += line + u'\n';
    }
    return BatchSynopsis() +
           QStringLiteral(
               "\n"
               "Exports files without opening a window. Each ITEM that is a folder stands for its files that match\n"
               "the filter; any other ITEM is one file. The removals then run on that list in the order given.\n"
               "Ctrl+C stops after the entry being written and saves what was written; a second Ctrl+C ends at once\n"
               "and leaves an existing output as it was. The output is replaced only once it is complete.\n"
               "\n"
               "Without --export, opens the window and adds the ITEMs as a drop does: folders to the folder list,\n"
               "files to the file list. Names that begin with - go after --; Qt's own options (such as\n"
               "-platform NAME or -style NAME) go before it.\n"
               "\n") +
           list +
           QStringLiteral(
               "\n"
               "Exit status: 0 done, 1 failures were reported, nothing to export, an output that cannot be\n"
               "written, or no display for the window, 2 bad options, an empty ITEM, an output that is also an\n"
               "ITEM, or an output that exists, 130 stopped by Ctrl+C.\n");
}

// A long name matches when the argument is that name alone or that name followed by "=", so
// "--export=pdf" counts and "--exporter" does not. A short name must match exactly. "-h" and
// "--version" count too, so they lead into the batch mode's own help and version output.
bool IsBatchOption(const char* arg) {
    for (const BatchOption& option : batchOptions()) {
        const size_t n = std::strlen(option.name);
        if (std::strncmp(arg, option.name, n) == 0 && (arg[n] == '\0' || arg[n] == '='))
            return true;
        if (option.shortName && std::strcmp(arg, option.shortName) == 0)
            return true;
    }
    return false;
}

QString ParseBatchOptions(const QStringList& args, BatchOptions& o) {
    std::vector<const BatchOption*> given;
    bool itemsOnly = false;
    // Starts at index 1, because args[0] is the program's name.
    for (qsizetype i = 1; i < args.size(); ++i) {
        QString arg = args[i];
        // A lone "-" is a name; any other word that begins with "-" is an option.
        if (itemsOnly || !arg.startsWith(u'-') || arg == QStringLiteral("-")) {
            o.items.append(arg);
            continue;
        }
        if (arg == QStringLiteral("--")) {
            itemsOnly = true;
            continue;
        }
        QString value;
        bool inlineValue = false;
        // Only a word starting with "--" is split at its first "=": "--output=a=b" gives the value
        // "a=b", and "--output=" gives an empty inline value. A short name with "=" stays whole
        // and is reported as unknown.
        if (const qsizetype eq = arg.indexOf(u'='); eq > 0 && arg.startsWith(QStringLiteral("--"))) {
            value = arg.mid(eq + 1);
            arg.truncate(eq);
            inlineValue = true;
        }
        const BatchOption* option = findOption(arg);
        if (!option)
            return QStringLiteral("unknown option ") + arg;
        const QString name = QLatin1String(option->name); // "-h" is "--help"
        // The next argument is taken as the value whatever it looks like, so "--output -" takes
        // "-" and "--output --help" takes "--help" as a path.
        if (option->value && !inlineValue) {
            if (i + 1 >= args.size())
                return name + QStringLiteral(" needs a value");
            value = args[++i];
        } else if (!option->value && inlineValue) {
            return name + QStringLiteral(" takes no value");
        }
        // Every option applied is recorded here, duplicates included, for the format check at the
        // end.
        given.push_back(option);
        if (option->text)
            o.*(option->text) = value;
        else if (option->flag)
            o.*(option->flag) = option->flagValue;
        else if (option->listing) {
            if (QString error = option->listing->parse(value, o.listing); !error.isEmpty())
                return error;
        } else if (QString error = option->parse(o, value); !error.isEmpty())
            return error;
    }
    // --help or --version skips every check of the command as a whole, so "--help" alone is no
    // error.
    if (o.help || o.version)
        return {};
    if (o.formatName.isEmpty())
        return QStringLiteral("--export is missing");
    if (o.output.isEmpty())
        return QStringLiteral("--output is missing");
    if (o.items.isEmpty())
        return QStringLiteral("no ITEM to export");
    // An unset variable in a script gives "": it must not stand for the working folder.
    if (o.items.contains(QString()))
        return QStringLiteral("an ITEM is empty");
    // The format is looked up only after all arguments are read, so --export may come after the
    // options that depend on it.
    o.format = FindBatchFormat(o.formatName);
    if (!o.format)
        return QStringLiteral("unknown format ") + o.formatName;
    // An option given with a format whose flag is unset is refused. For example, a Listing-reach
    // option given with --export text reports "... is for --export pdf, html only".
    for (const BatchOption& option : batchOptions())
        if (option.only && !(o.format->*option.only) && std::find(given.begin(), given.end(), &option) != given.end())
            return QLatin1String(option.name) + QStringLiteral(" is for --export ") + BatchFormatNames(option.only) +
                   QStringLiteral(" only");
    return {};
}

} // namespace quillory
