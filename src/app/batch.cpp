#include "app/batch.h"

#include "app/batch_options.h"
#include "app/batch_report.h"
#include "app/close_signals.h"
#include "app/output_check.h"
#include "core/entry_list.h"
#include "core/workspace.h"
#include "export/export_frame.h"
#include "filelist/removing_entries.h"
#include "folders/combined_list.h"
#include "folders/folder_walker.h"
#include "formats/office_stand_in.h"
#include "formats/rtf_document.h"
#include "platform/app_error.h"
#include "platform/file_names.h"
#include "platform/memory_settings_store.h"
#include "platform/posix_file_system.h"
#include "platform/replacing_file.h"
#include "platform/settings_store.h"
#include "platform/shell.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>

namespace quillory {

namespace {

const char* const Version = QUILLORY_VERSION;

// Qt's notes (a font without OpenType support for a script, a missing XDG_RUNTIME_DIR) are no
// failure of the export: standard error is kept for those. --verbose passes them on; a fatal one,
// which ends the program, always shows.
bool PassQtMessages = false;
QtMessageHandler QtDefaultHandler = nullptr;

void batchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((PassQtMessages || type == QtFatalMsg) && QtDefaultHandler)
        QtDefaultHandler(type, context, message);
}

// An output that could only be written where it is, which the command did not allow.
QString InPlaceRefusal(const QString& output) {
    return QStringLiteral("cannot replace ") + output +
           QStringLiteral(": its folder takes no new file to put in its place; add --in-place to write into it "
                          "directly, at the risk of leaving it cut short");
}

class NoDesktopShell : public Shell {
public:
    void openFolder(const QString&) override { throw AppError(QStringLiteral("No desktop in the batch mode")); }
    void openUrl(const QString&) override { throw AppError(QStringLiteral("No desktop in the batch mode")); }
};

} // namespace

bool IsBatchInvocation(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (IsBatchOption(argv[i]))
            return true;
    }
    return false;
}

namespace {

// What the command line asks before anything is opened: a status to end with at once (a mistake,
// --help, --version), or nothing to go on.
std::optional<int> ReadOptions(int argc, char* argv[], BatchOptions& options) {
    // The arguments' own bytes: a path need not be UTF-8.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(DecodeFileName(QByteArray(argv[i])));
    if (const QString error = ParseBatchOptions(arguments, options); !error.isEmpty()) {
        PrintBatchLine(error);
        std::fputs(BatchSynopsis().toLocal8Bit().constData(), stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(BatchHelp().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quillory %s\n", Version);
        return 0;
    }
    // Checked before Qt opens anything that could take its place.
    if (options.output == QStringLiteral("-") && ::fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        PrintBatchLine(QStringLiteral("cannot write standard output: ") + QString::fromLocal8Bit(std::strerror(errno)));
        return 1;
    }
    return std::nullopt;
}

// Pages are laid out with Qt Gui's fonts on the page's own resolution: the offscreen platform
// does that without a display, whichever platform the desktop names. Qt is given the program's
// name only (`qtArgc` is 1), so no ITEM is taken for one of its options.
std::unique_ptr<QCoreApplication> StartQt(const BatchOptions& options, int& qtArgc, char* argv[]) {
    PassQtMessages = options.verbose;
    QtDefaultHandler = qInstallMessageHandler(batchMessages);
    if (options.format->pages) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(qtArgc, argv);
    }
    return std::make_unique<QCoreApplication>(qtArgc, argv);
}

// One run of the batch mode: the lists and the workspace the options set up, the output checked,
// the items listed, the export run and its exit status.
class BatchRun {
public:
    explicit BatchRun(const BatchOptions& options)
        : m_options(options), m_toStandardOutput(options.output == QStringLiteral("-")),
          m_output(m_toStandardOutput ? QStringLiteral("/dev/stdout") : AbsoluteItem(options.output)),
          m_report(m_output, options.verbose), m_ws(Platform{m_report, m_settings, m_fs, m_shell, m_office, m_richText},
                                                    m_fileList, m_folderList, m_combinedList) {
        m_ws.rebuild = [this] { RebuildCombinedList(m_ws); };
        m_ws.filterText = options.filter;
        if (!options.everyExtension && options.extensions.size() > 1)
            m_ws.selection.extensions = options.extensions;
        m_ws.selection.gitIgnore = options.gitIgnore;
        m_ws.selection.excludes = options.excludes;
        m_ws.selection.skipBinary = options.skipBinary;
        m_ws.treeSelected = options.listing.tree;
        m_ws.selection.maxSize = options.maxSize;
        m_ws.pathSelected = options.pathNames;
        m_ws.nameOnlySelected = !options.pathNames;
        m_ws.contentsSelected = options.contents;
    }
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    /// Refuses an output the export could not or must not write, before anything is read: the
    /// status to end with, or nothing to go on.
    std::optional<int> refusedOutput() {
        // The export would replace the file it is to list.
        const std::optional<FolderIdentity> outputIdentity = m_fs.fileIdentity(m_output);
        for (const QString& item : m_options.items) {
            const QString path = AbsoluteItem(item);
            if (!IsFolder(m_ws, path) &&
                (path == m_output || (outputIdentity && m_fs.fileIdentity(path) == outputIdentity))) {
                PrintBatchLine(QStringLiteral("the output ") + m_output +
                               QStringLiteral(" is also an ITEM to export: choose another --output"));
                return 2;
            }
        }
        if (!m_toStandardOutput && FileExists(m_ws, m_output) && !m_options.overwrite) {
            PrintBatchLine(m_output + QStringLiteral(" exists; add --overwrite to replace it"));
            return 2;
        }
        // One line before any folder is walked, rather than one per entry that could not be written.
        if (const int problem = OutputProblem(EncodeFileName(m_output)); problem != 0) {
            PrintBatchLine(QStringLiteral("cannot write ") + m_output + QStringLiteral(": ") +
                           QString::fromLocal8Bit(std::strerror(problem)));
            return 1;
        }
        if (!m_options.inPlace && WritableOnlyInPlace(m_output)) {
            PrintBatchLine(InPlaceRefusal(m_output));
            return 1;
        }
        return std::nullopt;
    }

    /// The items into the lists, folders walked, and the removals the options ask for.
    void listItems() {
        for (const QString& item : m_options.items) {
            const QString path = AbsoluteItem(item);
            if (IsFolder(m_ws, path))
                m_folderList.append(path.endsWith(u'/') ? path : path + u'/');
            else
                m_fileList.append(path);
        }
        CorrelateListviewsWrapper(m_ws);
        for (const BatchRemoval& removal : m_options.removals) {
            if (removal.text.isEmpty())
                continue; // as the filter commands: an empty text changes nothing
            if (removal.containing)
                RemoveItemsContaining(m_ws, m_combinedList, removal.text);
            else
                RemoveItemsNotContaining(m_ws, m_combinedList, removal.text);
        }
    }

    /// Runs the export, its facts told on standard error, and returns the exit status.
    int exportList() {
        m_report.exportBegins();
        ExportResult result;
        ExportCaller caller;
        // Standard output is written as it is, never replaced: nothing there to keep.
        caller.replaceTarget = [this](const QString&) { return m_options.overwrite || m_toStandardOutput; };
        caller.writeInPlace = [this](const QString&) { return m_options.inPlace; };
        caller.stopAsked = &Interrupted;
        caller.finished = [&result](const ExportResult& end) { result = end; };
        caller.told = [this](const ExportFact& fact) { m_report.tell(fact); };
        RunExport(m_ws, m_options.format->build(m_ws, m_options), caller);
        // A Ctrl+C after the last entry was begun finds the export whole, and still ends as one.
        if (result.outcome == ExportOutcome::Stopped || Interrupted()) {
            PrintBatchLine(
                QStringLiteral("interrupted after %1 of %2 entries").arg(result.begun).arg(m_combinedList.count()));
            return InterruptedStatus;
        }
        // What the selection options left out, one line whenever one is given, nothing otherwise.
        if (const QString leftOut = SkippedSummary(m_ws.selection, m_ws.skipped); !leftOut.isEmpty())
            PrintBatchLine(leftOut);
        if (result.outcome == ExportOutcome::NothingToExport)
            m_report.reportFailure(QStringLiteral("No files added."));
        else if (result.outcome == ExportOutcome::TargetKept)
            m_report.reportFailure(m_output + QStringLiteral(" exists; add --overwrite to replace it"));
        else if (result.outcome == ExportOutcome::InPlaceRefused)
            m_report.reportFailure(InPlaceRefusal(m_output));
        return m_report.failed() ? 1 : 0;
    }

private:
    const BatchOptions& m_options;
    const bool m_toStandardOutput;
    const QString m_output;
    EntryList m_fileList;
    EntryList m_folderList;
    EntryList m_combinedList;
    BatchReport m_report;
    MemorySettingsStore m_settings;
    PosixFileSystem m_fs;
    NoDesktopShell m_shell;
    OfficeStandIn m_office;
    RtfDocument m_richText;
    Workspace m_ws;
};

} // namespace

int RunBatch(int argc, char* argv[]) {
    WatchInterrupt();
    BatchOptions options;
    if (const std::optional<int> status = ReadOptions(argc, argv, options))
        return *status;
    int qtArgc = 1;
    const std::unique_ptr<QCoreApplication> app = StartQt(options, qtArgc, argv);
    BatchRun run(options);
    if (const std::optional<int> status = run.refusedOutput())
        return *status;
    run.listItems();
    if (Interrupted()) {
        PrintBatchLine(QStringLiteral("interrupted before the export began"));
        return InterruptedStatus;
    }
    return run.exportList();
}

} // namespace quillory
