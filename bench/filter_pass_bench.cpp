// Times the two filter passes over a shown list of 100,000 entries: the matching and removal work
// alone (yields that return at once) and with the real yield to the event loop, for removals in
// one block and for removals scattered over every other entry.
#include "bench_ui.h"
#include "core/entry_list.h"
#include "core/workspace.h"
#include "filelist/removing_entries.h"
#include "formats/office_stand_in.h"
#include "formats/rtf_document.h"
#include "platform/desktop_shell.h"
#include "platform/memory_settings_store.h"
#include "platform/posix_file_system.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

using namespace quillory;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

    BenchUi ui;
    MemorySettingsStore settings;
    PosixFileSystem fs;
    DesktopShell shell;
    OfficeStandIn office;
    RtfDocument richText;
    // The files list has the one column "File(s)". The folder and combined lists stay empty and
    // are there only because the Workspace needs all three.
    EntryList files({QStringLiteral("File(s)")});
    EntryList folders;
    EntryList combined;
    Workspace ws(Platform{ui, settings, fs, shell, office, richText}, files, folders, combined);

    // The list is shown in a real view, so each removal also pays for the view's updates.
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(&files);
    view.resize(520, 90);
    view.show();

    // Every other entry a .txt file, or the first half: scattered and contiguous removals.
    auto entries = [n](bool scattered) {
        QStringList paths;
        paths.reserve(n);
        for (int i = 0; i < n; ++i) {
            // With n = 10, the scattered case marks i = 0, 2, 4, 6 and 8 as TXT, and the block
            // case marks i = 0 to 4. Either way 5 of the 10 are marked, so each filter should
            // leave n/2. The count check below therefore expects ".txt" to match "TXT".
            const bool txt = scattered ? i % 2 == 0 : i < n / 2;
            paths.append(QStringLiteral("/home/user/projects/Tree/folder%1/file%2.%3")
                             .arg(i / 10)
                             .arg(i)
                             .arg(txt ? QStringLiteral("TXT") : QStringLiteral("md")));
        }
        return paths;
    };

    std::printf("%d entries, median of %d rounds\n", n, rounds);
    for (const bool yields : {false, true}) {
        // When processEvents is false, BenchUi::yield returns false at once, so those timings hold
        // only the matching and removal work.
        ui.processEvents = yields;
        for (const bool scattered : {false, true}) {
            for (const bool containing : {true, false}) {
                // The paths are built once for each case, outside the timed rounds.
                const QStringList paths = entries(scattered);
                std::vector<qint64> times;
                for (int r = 0; r < rounds; ++r) {
                    // Each round refills the list and lets the view settle before the timer
                    // starts, so every round begins from the same full, drawn list.
                    files.clear();
                    files.appendMany(paths);
                    QCoreApplication::processEvents();
                    QElapsedTimer timer;
                    timer.start();
                    if (containing)
                        RemoveItemsContaining(ws, files, QStringLiteral(".txt"));
                    else
                        RemoveItemsNotContaining(ws, files, QStringLiteral(".txt"));
                    times.push_back(timer.elapsed());
                    // Both filters should leave half the entries. Any other count is reported on
                    // stderr, but the round's time is still kept.
                    if (files.count() != n / 2)
                        std::fprintf(stderr, "unexpected count %d\n", files.count());
                }
                // The middle element of the sorted times is the median: with 5 rounds it is
                // times[2].
                std::sort(times.begin(), times.end());
                std::printf("%-26s %-10s %-20s %6lld ms\n", yields ? "yield = processEvents" : "yield = none",
                            scattered ? "scattered" : "one block", containing ? "containing" : "not containing",
                            static_cast<long long>(times[times.size() / 2]));
            }
        }
    }
    return 0;
}
