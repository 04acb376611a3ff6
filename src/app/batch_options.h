#pragma once

#include "app/batch_formats.h"
#include "export/export_frame.h"
#include "platform/listing_options.h"

#include <vector>

#include <QString>
#include <QStringList>

namespace quillory {

struct BatchOptions;

struct BatchRemoval {
    bool containing;
    QString text;
};

/// The batch mode's command line.
struct BatchOptions {
    QString formatName;                  ///< as given to --export
    const BatchFormat* format = nullptr; ///< found from formatName once the rest is sound
    QString output;
    QString filter = QStringLiteral("*");
    QStringList extensions;      ///< every extension --filter named
    bool everyExtension = false; ///< --filter named "*": every file, whatever else it named
    bool gitIgnore = false;
    QStringList excludes;
    bool skipBinary = false;
    qint64 maxSize = -1; ///< bytes; negative: no limit
    bool pathNames = true;
    bool contents = true;
    bool overwrite = false;
    bool inPlace = false; ///< an output whose folder takes no new file is written where it is
    ListingOptions listing;
    bool verbose = false; ///< failures with their place in the program, and Qt's own messages
    bool help = false;
    bool version = false;
    std::vector<BatchRemoval> removals;
    QStringList items;
};

/// Parses the arguments (the program's name first); returns an error text, empty when they are sound.
QString ParseBatchOptions(const QStringList& args, BatchOptions& options);

/// True when `arg` is one of the batch mode's options, alone or as "--option=value".
bool IsBatchOption(const char* arg);

/// The usage lines, shown with --help and after a bad option.
QString BatchSynopsis();
/// The --help text: the usage, what the batch mode does, a line per option and the exit status.
QString BatchHelp();

} // namespace quillory
