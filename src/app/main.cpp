#include "app/batch.h"
#include "platform/desktop_shell.h"
#include "platform/office_stand_in.h"
#include "platform/posix_file_system.h"
#include "platform/qsettings_store.h"
#include "platform/rtf_document.h"
#include "window/form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (IsBatchInvocation(argc, argv))
        return RunBatch(argc, argv);

    QApplication app(argc, argv);
    QSettingsStore settings;
    PosixFileSystem fs;
    DesktopShell shell;
    OfficeStandIn office;
    RtfDocument richText;
    Form1 form(Form1::Services{
        settings, fs, shell, office, richText, nullptr, QCoreApplication::applicationDirPath(), {}, {}});
    form.Form_Load();
    form.show();
    return app.exec();
}
