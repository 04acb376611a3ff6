#include "app/batch.h"
#include "app/close_signals.h"
#include "app/window_command_line.h"
#include "platform/desktop_shell.h"
#include "platform/file_names.h"
#include "platform/office_stand_in.h"
#include "platform/posix_file_system.h"
#include "platform/qsettings_store.h"
#include "platform/rtf_document.h"
#include "window/form1.h"
#include "window/main_window.h"

#include <cstdio>

#include <QApplication>

int main(int argc, char* argv[]) {
    if (IsBatchInvocation(argc, argv))
        return RunBatch(argc, argv);

    // First of all, so that a logout during start-up is not lost either.
    CloseSignals closeSignals;
    WindowCommandLine commandLine(argc, argv);
    QApplication app(commandLine.qtCount(), commandLine.qtArguments());
    QString unknownOption;
    const QStringList items = commandLine.items(unknownOption);
    if (!unknownOption.isEmpty()) {
        std::fprintf(stderr, "quillory: unknown option %s\nTry 'quillory --help' for more information.\n",
                     EncodeFileName(unknownOption).constData());
        return 2;
    }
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
