// One combined-list rebuild of a folder tree, as the window runs it: the folder entry walked with
// the real file system and a yield that runs the event loop. Prints the entry count and the time
// of the rebuild alone; time the whole process from outside (bench/rebuild.sh).
// usage: rebuild_bench TREE [FILTER]
#include "bench_ui.h"
#include "core/entry_list.h"
#include "core/workspace.h"
#include "folders/combined_list.h"
#include "formats/office_stand_in.h"
#include "formats/rtf_document.h"
#include "platform/desktop_shell.h"
#include "platform/memory_settings_store.h"
#include "platform/posix_file_system.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

using namespace quillory;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: rebuild_bench TREE [FILTER]\n", stderr);
        return 2;
    }
    BenchUi ui;
    MemorySettingsStore settings;
    PosixFileSystem fs;
    DesktopShell shell;
    OfficeStandIn office;
    RtfDocument richText;
    EntryList files, folders, combined;
    Workspace ws(Platform{ui, settings, fs, shell, office, richText}, files, folders, combined);
    ws.rebuild = [&ws] { RebuildCombinedList(ws); };
    if (argc > 2)
        ws.filterText = QString::fromLocal8Bit(argv[2]);
    folders.append(QFile::decodeName(argv[1]) + u'/');

    QElapsedTimer clock;
    clock.start();
    CorrelateListviewsWrapper(ws);
    std::printf("%d entries, rebuild %.3f s\n", combined.count(), clock.nsecsElapsed() / 1e9);
    return 0;
}
