#include "app/batch.h"
#include "app/batch_options.h"
#include "app/close_signals.h"
#include "app/window_command_line.h"
#include "formats/office_stand_in.h"
#include "formats/rtf_document.h"
#include "platform/desktop_shell.h"
#include "platform/posix_file_system.h"
#include "platform/qsettings_store.h"
#include "platform/visible_names.h"
#include "window/form1.h"
#include "window/main_window.h"

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QApplication>

using namespace quillory;

namespace {

// Qt's PDF engine compresses every finished page through two freshly allocated 16 MiB buffers.
// Above glibc's default threshold each is a new mapping whose pages fault in and are unmapped
// again, page after page: a third of a listing's writing time. Kept in the heap, they cost nothing
// after the first page.
void KeepLargeBuffersInProcess() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    KeepLargeBuffersInProcess();
    if (IsBatchInvocation(argc, argv))
        return RunBatch(argc, argv);

    // Both refused before Qt starts: without a display it would abort.
    WindowCommandLine commandLine(argc, argv);
    if (!commandLine.error().isEmpty()) {
        std::fprintf(stderr, "quillory: %s\n%s", WithVisibleControls(commandLine.error()).toLocal8Bit().constData(),
                     BatchSynopsis().toLocal8Bit().constData());
        return 2;
    }
    if (commandLine.displayMissing()) {
        std::fputs("quillory: no display: set DISPLAY, or use --export\n", stderr);
        return 1;
    }

    // First of all, so that a logout during start-up is not lost either.
    CloseSignals closeSignals;
    QApplication app(commandLine.qtCount(), commandLine.qtArguments());
    const QStringList items = commandLine.items();
    // Ties the window to its desktop entry (its icon and name in the task switcher).
    QGuiApplication::setDesktopFileName(QStringLiteral("example.quillory.Quillory"));

    QSettingsStore settings;
    PosixFileSystem fs;
    DesktopShell shell;
    OfficeStandIn office;
    RtfDocument richText;
    Form1 form(Form1::Services{
        settings, fs, shell, office, richText, nullptr, QCoreApplication::applicationDirPath(), {}, {}, {}});
    MainWindow window(form);
    form.Form_Load();
    window.show();
    closeSignals.watch([&window] { window.close(); });
    // As a drop on the folder list: folders to it, files to the file list, then one rebuild.
    if (!items.isEmpty())
        form.ListView3_OLEDragDrop(items);
    return app.exec();
}
