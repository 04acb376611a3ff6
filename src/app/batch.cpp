#include "app/batch.h"

#include "app/batch_options.h"
#include "app/close_signals.h"
#include "core/entry_list.h"
#include "core/settings_keys.h"
#include "core/workspace.h"
#include "export/export_frame.h"
#include "filelist/removing_entries.h"
#include "folders/combined_list.h"
#include "folders/folder_walker.h"
#include "platform/app_error.h"
#include "platform/file_names.h"
#include "platform/memory_settings_store.h"
#include "platform/office_stand_in.h"
#include "platform/posix_file_system.h"
#include "platform/printable_text.h"
#include "platform/rtf_document.h"
#include "platform/settings_store.h"
#include "platform/shell.h"
#include "platform/ui.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

namespace {

const char* const Version = QUILLORY_VERSION;

// The shell's status for a program ended by Ctrl+C (128 + SIGINT).
constexpr int InterruptedStatus = 130;

// Every line shows what it names with control characters made visible: a file name can hold any.
void printError(const QString& line) {
    std::fputs(("quillory: " + WithVisibleControls(line) + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

// Notes Qt prints while it starts (such as a missing XDG_RUNTIME_DIR) are no failure of the export,
// and standard error is kept for those. What the platform plugin says, and critical and fatal
// messages, still show: they tell why the program could not start.
QtMessageHandler startingHandler = nullptr;

void quietWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool platform = context.category && std::strncmp(context.category, "qt.qpa", 6) == 0;
    if ((platform || type == QtCriticalMsg || type == QtFatalMsg) && startingHandler)
        startingHandler(type, context, message);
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
    /// The entries whose writing began.
    int entriesBegun() const { return m_begun; }
    /// From here on a yield belongs to the export, which Ctrl+C stops after what it is writing.
    void exportBegins(Workspace::ExportStop& stop) { m_stop = &stop; }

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
        if (Interrupted()) {
            // Ctrl+C during the walk: nothing has been written, so nothing is left to finish.
            if (!m_stop) {
                report(QStringLiteral("interrupted before the export began"));
                std::_Exit(InterruptedStatus);
            }
            *m_stop = Workspace::ExportStop::Close;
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
        ++m_begun;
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
    Workspace::ExportStop* m_stop = nullptr;
    int m_pointer = Arrow;
    int m_entry = 0; // the entry being written, for the lines that name its file
    int m_begun = 0;
    QElapsedTimer m_clock;
};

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
        std::fputs(BatchSynopsis, stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(BatchSynopsis, stdout);
        std::fputs(BatchDetails, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quillory %s\n", Version);
        return 0;
    }

    // Pages are laid out with Qt Gui's fonts; the offscreen platform needs no display. Qt is given
    // the program's name only, so no ITEM is taken for one of its options.
    int qtArgc = 1;
    std::unique_ptr<QCoreApplication> app;
    if (options.format->pages) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        startingHandler = qInstallMessageHandler(quietWhileStarting);
        app = std::make_unique<QGuiApplication>(qtArgc, argv);
        qInstallMessageHandler(startingHandler);
    } else {
        app = std::make_unique<QCoreApplication>(qtArgc, argv);
    }

    EntryList fileList;
    EntryList folderList;
    EntryList combinedList;
    const QString output = AbsoluteItem(options.output);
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
    if (options.format->pages) {
        settings.write(Keys::PrintPagePerFile, options.pagePerFile ? QStringLiteral("1") : QStringLiteral("0"));
        settings.write(Keys::PrintLineNumbers, options.lineNumbers ? QStringLiteral("1") : QStringLiteral("0"));
    }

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

    if (FileExists(ws, output) && !options.overwrite) {
        printError(output + QStringLiteral(" exists; add --overwrite to replace it"));
        return 2;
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
    ui.exportBegins(ws.exportStop);
    RunExport(ws, options.format->build(ws));
    if (Interrupted()) {
        printError(
            QStringLiteral("interrupted after %1 of %2 entries").arg(ui.entriesBegun()).arg(combinedList.count()));
        return InterruptedStatus;
    }
    return ui.failed() ? 1 : 0;
}
