#include "app/batch_options.h"

#include "export/excel_export.h"
#include "export/markdown_export.h"
#include "export/pdf_export.h"
#include "export/rtf_export.h"
#include "export/text_export.h"
#include "export/word_export.h"
#include "listing/pdf_listing_writer.h"

#include <cstring>

namespace {

ExportFormat markdownFormat(Workspace& ws) {
    return MarkdownExportFormat(ws);
}

ExportFormat pdfFormat(Workspace& ws) {
    return PdfExportFormat(ws, [](const QString& target) { return std::make_unique<PdfListingWriter>(target); });
}

// One line per cut cell on standard error, naming its file.
ExportFormat excelFormat(Workspace& ws) {
    return ExcelExportFormat(ws, CutReport::PerFile);
}

// In the order --help names them.
const BatchFormat Formats[] = {
    {"text", &TextExportFormat, false}, {"rtf", &RtfExportFormat, false}, {"word", &WordExportFormat, false},
    {"excel", &excelFormat, false},     {"pdf", &pdfFormat, true},        {"markdown", &markdownFormat, false},
};

struct OptionName {
    const char* name;
    bool takesValue;
    const char* shortName = nullptr;
};

const OptionName Options[] = {
    {"--export", true},
    {"--output", true},
    {"--filter", true},
    {"--names", true},
    {"--remove-containing", true},
    {"--remove-not-containing", true},
    {"--contents", false},
    {"--no-contents", false},
    {"--page-per-file", false},
    {"--line-numbers", false},
    {"--overwrite", false},
    {"--verbose", false},
    {"--help", false, "-h"},
    {"--version", false},
};

const OptionName* findOption(const QString& arg) {
    for (const OptionName& option : Options)
        if (arg == QLatin1String(option.name) || (option.shortName && arg == QLatin1String(option.shortName)))
            return &option;
    return nullptr;
}

// A folder's files are chosen by their extension: ".md" and "*.md", as a person may write it, mean "md".
QString extensionOnly(const QString& filter) {
    if (filter.startsWith(QStringLiteral("*.")) && filter.size() > 2)
        return filter.mid(2);
    if (filter.startsWith(u'.') && filter.size() > 1)
        return filter.mid(1);
    return filter;
}

const BatchFormat* findFormat(const QString& name) {
    for (const BatchFormat& format : Formats)
        if (name == QLatin1String(format.name))
            return &format;
    return nullptr;
}

} // namespace

const char* const BatchSynopsis =
    "usage: quillory --export text|rtf|word|excel|pdf|markdown --output PATH [--filter EXT] [--names path|name]\n"
    "                [--contents | --no-contents] [--remove-containing TEXT]... [--remove-not-containing TEXT]...\n"
    "                [--page-per-file] [--line-numbers] [--overwrite] [--verbose] [--] ITEM...\n"
    "   or: quillory [QT-OPTION]... [ITEM]... [-- ITEM...]\n";

const char* const BatchDetails =
    "\n"
    "Exports files without opening a window. Each ITEM that is a folder stands for its files that match\n"
    "the filter; any other ITEM is one file. The removals then run on that list in the order given.\n"
    "Ctrl+C stops after the entry being written and saves what was written; a second Ctrl+C ends at once\n"
    "and leaves an existing output as it was. The output is replaced only once it is complete.\n"
    "\n"
    "Without --export, opens the window and adds the ITEMs as a drop does: folders to the folder list,\n"
    "files to the file list. Names that begin with - go after --; Qt's own options (such as\n"
    "-platform NAME or -style NAME) go before it.\n"
    "\n"
    "  --export FORMAT            text, rtf, word, excel, pdf or markdown\n"
    "  --output PATH              the file to write; - writes to standard output\n"
    "  --filter EXT               extension of the files taken from folders, such as md, .md or *.md\n"
    "                             (default *: every file)\n"
    "  --names path|name          introduce each file by its full path (default) or its name only\n"
    "  --contents, --no-contents  print each file's contents after its name (default) or not\n"
    "  --remove-containing TEXT   drop the files whose path contains TEXT, ignoring case\n"
    "  --remove-not-containing TEXT  drop the files whose path does not contain TEXT\n"
    "  --page-per-file            pdf only: start each file on a new page\n"
    "  --line-numbers             pdf only: number the lines of each file's contents\n"
    "  --overwrite                replace an existing output file\n"
    "  --verbose                  name where in the program each failure was met, and pass on Qt's notes\n"
    "  -h, --help, --version\n"
    "\n"
    "Exit status: 0 done, 1 failures were reported, nothing to export, an output that cannot be\n"
    "written, or no display for the window, 2 bad options, an empty ITEM, an output that is also an\n"
    "ITEM, or an output that exists, 130 stopped by Ctrl+C.\n";

bool IsBatchOption(const char* arg) {
    for (const OptionName& option : Options) {
        const size_t n = std::strlen(option.name);
        if (std::strncmp(arg, option.name, n) == 0 && (arg[n] == '\0' || arg[n] == '='))
            return true;
        if (option.shortName && std::strcmp(arg, option.shortName) == 0)
            return true;
    }
    return false;
}

QString ParseBatchOptions(const QStringList& args, BatchOptions& o) {
    QString formatName;
    bool itemsOnly = false;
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
        if (const qsizetype eq = arg.indexOf(u'='); eq > 0 && arg.startsWith(QStringLiteral("--"))) {
            value = arg.mid(eq + 1);
            arg.truncate(eq);
            inlineValue = true;
        }
        const OptionName* option = findOption(arg);
        if (!option)
            return QStringLiteral("unknown option ") + arg;
        arg = QLatin1String(option->name); // "-h" is "--help"
        if (option->takesValue && !inlineValue) {
            if (i + 1 >= args.size())
                return arg + QStringLiteral(" needs a value");
            value = args[++i];
        } else if (!option->takesValue && inlineValue) {
            return arg + QStringLiteral(" takes no value");
        }
        if (arg == QStringLiteral("--export"))
            formatName = value;
        else if (arg == QStringLiteral("--output"))
            o.output = value;
        else if (arg == QStringLiteral("--filter"))
            o.filter = extensionOnly(value);
        else if (arg == QStringLiteral("--names")) {
            if (value != QStringLiteral("path") && value != QStringLiteral("name"))
                return QStringLiteral("--names takes path or name, not ") + value;
            o.pathNames = value == QStringLiteral("path");
        } else if (arg == QStringLiteral("--remove-containing"))
            o.removals.push_back({true, value});
        else if (arg == QStringLiteral("--remove-not-containing"))
            o.removals.push_back({false, value});
        else if (arg == QStringLiteral("--contents"))
            o.contents = true;
        else if (arg == QStringLiteral("--no-contents"))
            o.contents = false;
        else if (arg == QStringLiteral("--page-per-file"))
            o.pagePerFile = true;
        else if (arg == QStringLiteral("--line-numbers"))
            o.lineNumbers = true;
        else if (arg == QStringLiteral("--overwrite"))
            o.overwrite = true;
        else if (arg == QStringLiteral("--verbose"))
            o.verbose = true;
        else if (arg == QStringLiteral("--help"))
            o.help = true;
        else if (arg == QStringLiteral("--version"))
            o.version = true;
    }
    if (o.help || o.version)
        return {};
    if (formatName.isEmpty())
        return QStringLiteral("--export is missing");
    if (o.output.isEmpty())
        return QStringLiteral("--output is missing");
    if (o.items.isEmpty())
        return QStringLiteral("no ITEM to export");
    // An unset variable in a script gives "": it must not stand for the working folder.
    if (o.items.contains(QString()))
        return QStringLiteral("an ITEM is empty");
    o.format = findFormat(formatName);
    if (!o.format)
        return QStringLiteral("unknown format ") + formatName;
    if ((o.pagePerFile || o.lineNumbers) && !o.format->pages)
        return (o.pagePerFile ? QStringLiteral("--page-per-file") : QStringLiteral("--line-numbers")) +
               QStringLiteral(" is for --export pdf only");
    return {};
}
