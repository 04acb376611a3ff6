#include "app/batch.h"

#include "app/batch_options.h"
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
#include "listing/printable_text.h"
#include "platform/app_error.h"
#include "platform/file_names.h"
#include "platform/memory_settings_store.h"
#include "platform/posix_file_system.h"
#include "platform/replacing_file.h"
#include "platform/settings_store.h"
#include "platform/shell.h"
#include "platform/ui.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

namespace quillory {

namespace {

const char* const Version = QUILLORY_VERSION;

// The shell's status for a program ended by Ctrl+C (128 + SIGINT).
constexpr int InterruptedStatus = 130;

// Every line shows what it names with control characters made visible: a file name can hold any.
void printError(const QString& line) {
    std::fputs(("quillory: " + WithVisibleControls(line) + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

// Qt's notes (a font without OpenType support for a script, a missing XDG_RUNTIME_DIR) are no
// failure of the export: standard error is kept for those. --verbose passes them on; a fatal one,
// which ends the program, always shows.
bool PassQtMessages = false;
QtMessageHandler QtDefaultHandler = nullptr;

void batchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((PassQtMessages || type == QtFatalMsg) && QtDefaultHandler)
        QtDefaultHandler(type, context, message);
}

// Answers the frame without a person: the save dialog gives the output, an error box becomes one
// line on standard error, and on a terminal the progress updates one line in place. The export's
// own end is told to the command, not in a box: any box that comes is reported.
class BatchUi : public Ui {
public:
    BatchUi(QString output, bool verbose, const EntryList& combined)
        : m_output(std::move(output)), m_verbose(verbose), m_combined(combined),
          m_terminal(::isatty(STDERR_FILENO) == 1) {
        m_clock.start();
    }

    bool failed() const { return m_failed; }
    /// A line on standard error for a failure the command itself found.
    void reportFailure(const QString& line) {
        report(line);
        m_failed = true;
    }
    /// From here on a Ctrl+C is the export's to answer: it stops after what it is writing.
    void exportBegins() { m_exporting = true; }

    Answer messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) override {
        Q_UNUSED(title);
        Q_UNUSED(icon);
        // No question is expected: each is refused.
        reportFailure(buttons != Buttons::Ok ? text + QStringLiteral(" No.") : text);
        return buttons != Buttons::Ok ? Answer::No : Answer::Ok;
    }
    void showError(const ErrorReport& failure) override {
        report(errorLine(failure));
        m_failed = true;
    }
    QString prompt(const QString&, const QString&, const QString&) override { return {}; }
    QString openFiles(const QString&, const QString&) override { return {}; }
    // --output as given: no start folder, no extension added.
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return m_output; }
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
    // The frame shows entry i of the list as i / count * 100: the entry being written, whichever
    // entries were left out before it.
    void setProgress(double value) override {
        m_entry = static_cast<int>(std::lround(value * m_combined.count() / 100));
    }
    void setProgressText(const QString& text) override {
        static const QString Processing = QStringLiteral("Processing: ");
        if (!text.startsWith(Processing)) {
            m_entry = 0;
            clearLine();
            return;
        }
        if (m_terminal && !Interrupted() && (m_clock.elapsed() >= 100 || m_entry == m_combined.count())) {
            m_clock.restart();
            const QString line =
                QStringLiteral("[%1/%2] %3").arg(m_entry).arg(m_combined.count()).arg(text.mid(Processing.size()));
            std::fputs(("\r\033[K" + WithVisibleControls(line.left(200))).toLocal8Bit().constData(), stderr);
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
    // "PATH: description" on one line, naming what failed: the entry being read, or the output for
    // the steps that write it. Where in the program it was met is for --verbose.
    QString errorLine(const ErrorReport& failure) const {
        namespace L = ExportLine;
        QString description = failure.description;
        description.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
        const int step = failure.line;
        const bool writing =
            step == L::EntryHeader || step == L::ContentsChunk || step == L::EndOfContents || step == L::EndOfEntry;
        const bool entryStep = step >= L::FirstYield && step <= L::EndOfEntry;
        const QString entry =
            entryStep && m_entry > 0 && m_entry <= m_combined.count() ? m_combined.text(m_entry) : QString();
        // Before the export began, a failure is the walk's: no file of the export is concerned.
        const QString subject = entryStep && !writing ? entry : m_exporting ? m_output : QString();
        const auto names = [&](const QString& path) { return !path.isEmpty() && description.contains(path); };
        // A description that names its file already reads well alone.
        QString line = subject.isEmpty() || names(subject) || names(entry)
                           ? description
                           : subject + QStringLiteral(": ") + description;
        if (m_verbose)
            line += QStringLiteral(" (") + failure.location + QStringLiteral("at line ") +
                    QString::number(failure.line) + u')';
        return line;
    }

    QString m_output;
    bool m_verbose;
    const EntryList& m_combined;
    bool m_terminal;
    bool m_lineShown = false;
    bool m_failed = false;
    bool m_exporting = false;
    int m_pointer = Arrow;
    int m_entry = 0; // the entry being written, for the lines that name its file
    QElapsedTimer m_clock;
};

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

int RunBatch(int argc, char* argv[]) {
    WatchInterrupt();
    BatchOptions options;
    // The arguments' own bytes: a path need not be UTF-8.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(DecodeFileName(QByteArray(argv[i])));
    if (const QString error = ParseBatchOptions(arguments, options); !error.isEmpty()) {
        printError(error);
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
        printError(QStringLiteral("cannot write standard output: ") + QString::fromLocal8Bit(std::strerror(errno)));
        return 1;
    }
    PassQtMessages = options.verbose;
    QtDefaultHandler = qInstallMessageHandler(batchMessages);
    // Pages are laid out with Qt Gui's fonts on the page's own resolution: the offscreen platform
    // does that without a display, whichever platform the desktop names. Qt is given the program's
    // name only, so no ITEM is taken for one of its options.
    int qtArgc = 1;
    std::unique_ptr<QCoreApplication> app;
    if (options.format->pages) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(qtArgc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(qtArgc, argv);
    }

    EntryList fileList;
    EntryList folderList;
    EntryList combinedList;
    const bool toStandardOutput = options.output == QStringLiteral("-");
    const QString output = toStandardOutput ? QStringLiteral("/dev/stdout") : AbsoluteItem(options.output);
    BatchUi ui(output, options.verbose, combinedList);
    MemorySettingsStore settings;
    PosixFileSystem fs;
    NoDesktopShell shell;
    OfficeStandIn office;
    RtfDocument richText;
    Workspace ws(Platform{ui, settings, fs, shell, office, richText}, fileList, folderList, combinedList);
    ws.rebuild = [&ws] { RebuildCombinedList(ws); };
    ws.filterText = options.filter;
    if (!options.everyExtension && options.extensions.size() > 1)
        ws.selection.extensions = options.extensions;
    ws.selection.gitIgnore = options.gitIgnore;
    ws.selection.excludes = options.excludes;
    ws.selection.skipBinary = options.skipBinary;
    ws.treeSelected = options.listing.tree;
    ws.selection.maxSize = options.maxSize;
    ws.pathSelected = options.pathNames;
    ws.nameOnlySelected = !options.pathNames;
    ws.contentsSelected = options.contents;

    // Refused before anything is written: the export would replace the file it is to list.
    const std::optional<FolderIdentity> outputIdentity = fs.fileIdentity(output);
    for (const QString& item : options.items) {
        const QString path = AbsoluteItem(item);
        if (!IsFolder(ws, path) && (path == output || (outputIdentity && fs.fileIdentity(path) == outputIdentity))) {
            printError(QStringLiteral("the output ") + output +
                       QStringLiteral(" is also an ITEM to export: choose another --output"));
            return 2;
        }
    }

    if (!toStandardOutput && FileExists(ws, output) && !options.overwrite) {
        printError(output + QStringLiteral(" exists; add --overwrite to replace it"));
        return 2;
    }
    // One line before any folder is walked, rather than one per entry that could not be written.
    if (const int problem = OutputProblem(EncodeFileName(output)); problem != 0) {
        printError(QStringLiteral("cannot write ") + output + QStringLiteral(": ") +
                   QString::fromLocal8Bit(std::strerror(problem)));
        return 1;
    }
    if (!options.inPlace && WritableOnlyInPlace(output)) {
        printError(InPlaceRefusal(output));
        return 1;
    }

    for (const QString& item : options.items) {
        const QString path = AbsoluteItem(item);
        if (IsFolder(ws, path))
            folderList.append(path.endsWith(u'/') ? path : path + u'/');
        else
            fileList.append(path);
    }
    CorrelateListviewsWrapper(ws);
    for (const BatchRemoval& removal : options.removals) {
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
    ui.exportBegins();
    ExportResult result;
    ExportCaller caller;
    // Standard output is written as it is, never replaced: nothing there to keep.
    caller.replaceTarget = [&](const QString&) { return options.overwrite || toStandardOutput; };
    caller.writeInPlace = [&](const QString&) { return options.inPlace; };
    caller.stopAsked = &Interrupted;
    caller.finished = [&result](const ExportResult& end) { result = end; };
    RunExport(ws, options.format->build(ws, options), caller);
    // A Ctrl+C after the last entry was begun finds the export whole, and still ends as one.
    if (result.outcome == ExportOutcome::Stopped || Interrupted()) {
        printError(QStringLiteral("interrupted after %1 of %2 entries").arg(result.begun).arg(combinedList.count()));
        return InterruptedStatus;
    }
    // What the selection options left out, one line whenever one is given, nothing otherwise.
    if (const QString leftOut = SkippedSummary(ws.selection, ws.skipped); !leftOut.isEmpty())
        printError(leftOut);
    if (result.outcome == ExportOutcome::NothingToExport)
        ui.reportFailure(QStringLiteral("No files added."));
    else if (result.outcome == ExportOutcome::TargetKept)
        ui.reportFailure(output + QStringLiteral(" exists; add --overwrite to replace it"));
    else if (result.outcome == ExportOutcome::InPlaceRefused)
        ui.reportFailure(InPlaceRefusal(output));
    return ui.failed() ? 1 : 0;
}

} // namespace quillory
