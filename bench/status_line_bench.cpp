// What the status line under the form costs: a rebuild of a large tree in the window with the line
// (which names the folders being read) and without it, then how long the line takes to show the
// total size after the rebuild, and the longest gap between event-loop turns meanwhile.
//
// usage: status_line_bench TREE [--no-status]   (make a tree with bench/make_tree.py TREE 100000 10000)
#include "bench_window.h"
#include "folders/combined_list.h"
#include "formats/office_stand_in.h"
#include "formats/rtf_document.h"
#include "platform/desktop_shell.h"
#include "platform/memory_settings_store.h"
#include "platform/posix_file_system.h"
#include "window/form1.h"
#include "window/main_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

using namespace quillory;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: status_line_bench TREE [--no-status]\n");
        return 2;
    }
    const QString tree = QString::fromLocal8Bit(argv[1]);
    const bool withStatus = !(argc > 2 && std::strcmp(argv[2], "--no-status") == 0);

    QTemporaryDir scratch;
    BenchWindow bench(scratch.path());
    Form1& form = bench.form;
    std::unique_ptr<MainWindow> window;
    QLabel* line = nullptr;
    if (withStatus) {
        window = std::make_unique<MainWindow>(form);
        window->show();
        line = window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusLine"));
    } else {
        form.show();
    }
    QCoreApplication::processEvents();

    // The longest time without an event-loop turn, from a timer that asks for one every 5 ms.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });

    form.folderEntries.append(tree.endsWith(u'/') ? tree : tree + u'/');
    clock.start();
    ticks.start();
    CorrelateListviewsWrapper(form.workspace());
    const qint64 rebuildMs = clock.elapsed();
    std::printf("%s: rebuild of %d entries %lld ms, longest gap %lld ms\n", withStatus ? "with status" : "no status",
                form.combinedEntries.count(), static_cast<long long>(rebuildMs), static_cast<long long>(longest));
    if (!line)
        return 0;
    last = clock.elapsed();
    longest = 0;
    while (!line->text().contains(QStringLiteral(", ")))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("  size shown %lld ms after the rebuild, longest gap meanwhile %lld ms: %s\n",
                static_cast<long long>(clock.elapsed() - rebuildMs), static_cast<long long>(longest),
                qPrintable(line->text()));
    return 0;
}
