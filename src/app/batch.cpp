#include "app/batch.h"

#include "app/close_signals.h"
#include "core/entry_list.h"
#include "core/workspace.h"
#include "export/excel_export.h"
#include "export/export_frame.h"
#include "export/rtf_export.h"
#include "export/text_export.h"
#include "export/word_export.h"
#include "filelist/removing_entries.h"
#include "folders/combined_list.h"
#include "folders/folder_walker.h"
#include "platform/app_error.h"
#include "platform/file_names.h"
#include "platform/memory_settings_store.h"
#include "platform/office_stand_in.h"
#include "platform/posix_file_system.h"
#include "platform/rtf_document.h"
#include "platform/settings_store.h"
#include "platform/shell.h"
#include "platform/ui.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

namespace {

using FormatBuilder = ExportFormat (*)(Workspace&);

struct BatchFormat {
    const char* name;
    FormatBuilder build;
};

// The formats of --export.
const BatchFormat Formats[] = {
    {"text", &TextExportFormat},
    {"rtf", &RtfExportFormat},
    {"word", &WordExportFormat},
    {"excel", &ExcelExportFormat},
};

const char* const Version = QUILLORY_VERSION;

// The shell's status for a program ended by Ctrl+C (128 + SIGINT).
constexpr int InterruptedStatus = 130;

const char* const Synopsis =
    "usage: quillory --export text|rtf|word|excel --output PATH [--filter EXT] [--names path|name]\n"
    "                [--contents | --no-contents] [--remove-containing TEXT]... [--remove-not-containing TEXT]...\n"
    "                [--overwrite] [--] ITEM...\n"
    "   or: quillory [ITEM]... [-- ITEM...]\n";

const char* const Details =
    "\n"
    "Exports files without opening a window. Each ITEM that is a folder stands for its files that match\n"
    "the filter; any other ITEM is one file. The removals then run on that list in the order given.\n"
    "Ctrl+C stops after the entry being written and keeps what was written.\n"
    "\n"
    "Without --export, opens the window and adds the ITEMs as a drop does: folders to the folder list,\n"
    "files to the file list. Names that begin with - go after --.\n"
    "\n"
    "  --export FORMAT            text, rtf, word or excel\n"
    "  --output PATH              the file to write\n"
    "  --filter EXT               extension of the files taken from folders (default *: every file)\n"
    "  --names path|name          introduce each file by its full path (default) or its name only\n"
    "  --contents, --no-contents  print each file's contents after its name (default) or not\n"
    "  --remove-containing TEXT   drop the files whose path contains TEXT, ignoring case\n"
    "  --remove-not-containing TEXT  drop the files whose path does not contain TEXT\n"
    "  --overwrite                replace an existing output file\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 done, 1 failures were reported or nothing to export, 2 bad options or the output exists,\n"
    "130 stopped by Ctrl+C.\n";

void printError(const QString& line) {
    std::fputs(("quillory: " + line + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

struct Removal {
    bool containing;
    QString text;
};

struct Options {
    QString format;
    QString output;
    QString filter = QStringLiteral("*");
    bool pathNames = true;
    bool contents = true;
    bool overwrite = false;
    bool help = false;
    bool version = false;
    std::vector<Removal> removals;
    QStringList items;
};

/// Parses the arguments; returns an error text, empty when they are sound.
QString parse(const QStringList& args, Options& o) {
    bool itemsOnly = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        QString arg = args[i];
        if (itemsOnly || !arg.startsWith(QStringLiteral("--"))) {
            o.items.append(arg);
            continue;
        }
        if (arg == QStringLiteral("--")) {
            itemsOnly = true;
            continue;
        }
        QString value;
        bool inlineValue = false;
        if (const qsizetype eq = arg.indexOf(u'='); eq > 0) {
            value = arg.mid(eq + 1);
            arg.truncate(eq);
            inlineValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (inlineValue)
                return true;
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };
        static const QStringList WithValue = {
            "--export", "--output", "--filter", "--names", "--remove-containing", "--remove-not-containing"};
        if (WithValue.contains(arg)) {
            if (!takeValue())
                return arg + QStringLiteral(" needs a value");
        } else if (inlineValue) {
            return arg + QStringLiteral(" takes no value");
        }
        if (arg == QStringLiteral("--export"))
            o.format = value;
        else if (arg == QStringLiteral("--output"))
            o.output = value;
        else if (arg == QStringLiteral("--filter"))
            o.filter = value;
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
        else if (arg == QStringLiteral("--overwrite"))
            o.overwrite = true;
        else if (arg == QStringLiteral("--help"))
            o.help = true;
        else if (arg == QStringLiteral("--version"))
            o.version = true;
        else
            return QStringLiteral("unknown option ") + arg;
    }
    if (o.help || o.version)
        return {};
    if (o.format.isEmpty())
        return QStringLiteral("--export is missing");
    if (o.output.isEmpty())
        return QStringLiteral("--output is missing");
    if (o.items.isEmpty())
        return QStringLiteral("no ITEM to export");
    return {};
}

/// The path made absolute against the working folder, "." and ".." removed, links left alone.
QString absolute(const QString& item) {
    if (item.startsWith(u'/'))
        return QDir::cleanPath(item);
    char cwd[PATH_MAX];
    const QString here = ::getcwd(cwd, sizeof cwd) ? DecodeFileName(QByteArray(cwd)) : QDir::currentPath();
    return QDir::cleanPath(here + u'/' + item);
}

// Answers the frame without a person: the save dialog gives the output, an error box becomes one
// line on standard error, and on a terminal the progress updates one line in place.
class BatchUi : public Ui {
public:
    BatchUi(QString output, bool overwrite, const EntryList& combined)
        : m_output(std::move(output)), m_overwrite(overwrite), m_combined(combined),
          m_terminal(::isatty(STDERR_FILENO) == 1) {
        m_clock.start();
    }

    bool failed() const { return m_failed; }
    /// From here on a yield belongs to the export, which stops between entries on Ctrl+C.
    void exportBegins() { m_exporting = true; }

    Answer messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) override {
        Q_UNUSED(title);
        if (buttons == Buttons::YesNo) {
            // Only the overwrite question is expected; anything else is refused.
            if (m_overwrite && text.startsWith(QStringLiteral("Are you sure you wish to overwrite ")))
                return Answer::Yes;
            report(text + QStringLiteral(" No."));
            return Answer::No;
        }
        if (icon == Icon::Warning) {
            report(text);
            m_failed = true;
        } else if (text != QStringLiteral("Done.")) {
            report(text);
            m_failed = true; // "No files added."
        }
        return Answer::Ok;
    }
    void showError(const ErrorReport& failure) override {
        report(errorLine(failure));
        m_failed = true;
    }
    QString prompt(const QString&, const QString&, const QString&) override { return {}; }
    QString openFiles(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&) override { return m_output; }
    QString browseFolder(const QString&, const QString&) override { return {}; }
    bool yield() override {
        // Ctrl+C during the walk: nothing has been written, so nothing is left to finish.
        if (Interrupted() && !m_exporting) {
            report(QStringLiteral("interrupted before the export began"));
            std::_Exit(InterruptedStatus);
        }
        return false; // nothing else runs here
    }
    int pointer() const override { return m_pointer; }
    void setPointer(int pointer) override { m_pointer = pointer; }
    void setProgress(double) override {}
    void setProgressText(const QString& text) override {
        static const QString Processing = QStringLiteral("Processing: ");
        if (!text.startsWith(Processing)) {
            m_entry = 0;
            clearLine();
            return;
        }
        ++m_entry;
        if (m_terminal && !Interrupted() && (m_clock.elapsed() >= 100 || m_entry == m_combined.count())) {
            m_clock.restart();
            const QString line =
                QStringLiteral("[%1/%2] %3").arg(m_entry).arg(m_combined.count()).arg(text.mid(Processing.size()));
            std::fputs(("\r\033[K" + line.left(200)).toLocal8Bit().constData(), stderr);
            std::fflush(stderr);
            m_lineShown = true;
        }
    }

private:
    void clearLine() {
        if (m_lineShown)
            std::fputs("\r\033[K", stderr);
        m_lineShown = false;
    }
    void report(const QString& line) {
        clearLine();
        printError(line);
    }
    // The failure's description, location and line on one line, naming the entry being exported.
    QString errorLine(const ErrorReport& failure) const {
        QString description = failure.description;
        description.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
        QString line = description + QStringLiteral(" (") + failure.location + QStringLiteral("at line ") +
                       QString::number(failure.line) + u')';
        // Only the steps of one entry concern its file; the save and closing steps do not.
        const bool entryStep = failure.line >= ExportLine::FirstYield && failure.line <= ExportLine::EndOfEntry;
        if (entryStep && m_entry > 0 && m_entry <= m_combined.count())
            line += QStringLiteral(" while exporting ") + m_combined.text(m_entry);
        return line;
    }

    QString m_output;
    bool m_overwrite;
    const EntryList& m_combined;
    bool m_terminal;
    bool m_lineShown = false;
    bool m_failed = false;
    bool m_exporting = false;
    int m_pointer = Arrow;
    int m_entry = 0;
    QElapsedTimer m_clock;
};

// Ctrl+C during the export: the entry being written is finished and the later ones are passed over
// without reading their files; the document then saves what it holds. An output not yet begun is
// left as it was.
struct Interruption {
    int stoppedAt = 0; // the first entry passed over
};

ExportFormat stoppingOnInterrupt(Workspace& ws, ExportFormat format, Interruption& stop) {
    auto passedOver = [&stop](int i) { return stop.stoppedAt != 0 && i >= stop.stoppedAt; };
    format.entryHeader = [&ws, &stop, passedOver, step = std::move(format.entryHeader)](const QString& target, int i,
                                                                                        const QString& name) {
        if (stop.stoppedAt == 0 && Interrupted()) {
            stop.stoppedAt = i;
            ws.contentsSelected = false;
        }
        if (!passedOver(i) && step)
            step(target, i, name);
    };
    format.contentsChunk = [passedOver, step = std::move(format.contentsChunk)](const QString& target, int i,
                                                                                const QByteArray& chunk) {
        if (!passedOver(i) && step)
            step(target, i, chunk);
    };
    for (auto* entryStep : {&format.endOfContents, &format.endOfEntry}) {
        if (*entryStep)
            *entryStep = [passedOver, step = std::move(*entryStep)](const QString& target, int i) {
                if (!passedOver(i))
                    step(target, i);
            };
    }
    if (format.save)
        format.save = [&stop, step = std::move(format.save)](const QString& target) {
            if (stop.stoppedAt != 1)
                step(target);
        };
    return format;
}

class NoDesktopShell : public Shell {
public:
    void openFolder(const QString&) override { throw AppError(QStringLiteral("No desktop in the batch mode")); }
    void openUrl(const QString&) override { throw AppError(QStringLiteral("No desktop in the batch mode")); }
};

} // namespace

bool IsBatchInvocation(int argc, char* argv[]) {
    static const char* const Names[] = {"--export",
                                        "--output",
                                        "--filter",
                                        "--names",
                                        "--contents",
                                        "--no-contents",
                                        "--remove-containing",
                                        "--remove-not-containing",
                                        "--overwrite",
                                        "--help",
                                        "--version"};
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--") == 0)
            break;
        for (const char* name : Names) {
            const size_t n = std::strlen(name);
            if (std::strncmp(a, name, n) == 0 && (a[n] == '\0' || a[n] == '='))
                return true;
        }
    }
    return false;
}

int RunBatch(int argc, char* argv[]) {
    WatchInterrupt();
    QCoreApplication app(argc, argv);
    Options options;
    // The arguments' own bytes: a path need not be UTF-8.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(DecodeFileName(QByteArray(argv[i])));
    if (const QString error = parse(arguments, options); !error.isEmpty()) {
        printError(error);
        std::fputs(Synopsis, stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(Synopsis, stdout);
        std::fputs(Details, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quillory %s\n", Version);
        return 0;
    }
    const BatchFormat* format = nullptr;
    for (const BatchFormat& f : Formats)
        if (options.format == QLatin1String(f.name))
            format = &f;
    if (!format) {
        printError(QStringLiteral("unknown format ") + options.format);
        std::fputs(Synopsis, stderr);
        return 2;
    }

    EntryList fileList;
    EntryList folderList;
    EntryList combinedList;
    const QString output = absolute(options.output);
    BatchUi ui(output, options.overwrite, combinedList);
    MemorySettingsStore settings;
    PosixFileSystem fs;
    NoDesktopShell shell;
    OfficeStandIn office;
    RtfDocument richText;
    Workspace ws(Platform{ui, settings, fs, shell, office, richText}, fileList, folderList, combinedList);
    ws.rebuild = [&ws] { RebuildCombinedList(ws); };
    ws.filterText = options.filter;
    ws.pathSelected = options.pathNames;
    ws.nameOnlySelected = !options.pathNames;
    ws.contentsSelected = options.contents;

    if (FileExists(ws, output) && !options.overwrite) {
        printError(output + QStringLiteral(" exists; add --overwrite to replace it"));
        return 2;
    }

    for (const QString& item : options.items) {
        const QString path = absolute(item);
        if (IsFolder(ws, path))
            folderList.append(path.endsWith(u'/') ? path : path + u'/');
        else
            fileList.append(path);
    }
    CorrelateListviewsWrapper(ws);
    for (const Removal& removal : options.removals) {
        if (removal.text.isEmpty())
            continue; // as the filter commands: an empty text changes nothing
        if (removal.containing)
            RemoveItemsContaining(ws, combinedList, removal.text);
        else
            RemoveItemsNotContaining(ws, combinedList, removal.text);
    }

    if (Interrupted()) {
        printError(QStringLiteral("interrupted before the export began"));
        return InterruptedStatus;
    }
    Interruption stop;
    ui.exportBegins();
    RunExport(ws, stoppingOnInterrupt(ws, format->build(ws), stop));
    if (Interrupted()) {
        const int count = combinedList.count();
        const int written = stop.stoppedAt == 0 ? count : stop.stoppedAt - 1;
        printError(QStringLiteral("interrupted after %1 of %2 entries").arg(written).arg(count));
        return InterruptedStatus;
    }
    return ui.failed() ? 1 : 0;
}
