// Measures how long the window goes without an event-loop turn while it rebuilds a large tree and
// while it exports it. A timer asks for a turn every 5 ms; the longest gap between two turns is
// what a person would feel as a freeze. Goal: under 100 ms.
//
// usage: responsiveness_bench TREE [OUTPUT]   (make a tree with bench/make_tree.py TREE 100000 10000)
#include "bench_window.h"
#include "folders/combined_list.h"
#include "formats/office_stand_in.h"
#include "formats/rtf_document.h"
#include "platform/desktop_shell.h"
#include "platform/memory_settings_store.h"
#include "platform/posix_file_system.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "window/form1.h"

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace quillory;

namespace {

struct GapMeter {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer timer;
    GapMeter() {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
    }
    void start() {
        clock.start();
        last = 0;
        longest = 0;
        timer.start();
    }
    qint64 stop() {
        timer.stop();
        return std::max(longest, clock.elapsed() - last);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: responsiveness_bench TREE [OUTPUT]\n");
        return 2;
    }
    QTemporaryDir scratch;
    const QString tree = QString::fromLocal8Bit(argv[1]);
    const QString output = argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.filePath(QStringLiteral("out.txt"));

    BenchWindow bench(scratch.path());
    Form1& form = bench.form;
    bench.ui.target = output;
    form.show();
    QCoreApplication::processEvents();

    GapMeter meter;
    QElapsedTimer wall;
    form.folderEntries.append(tree.endsWith(u'/') ? tree : tree + u'/');
    meter.start();
    wall.start();
    CorrelateListviewsWrapper(form.workspace());
    const qint64 rebuildMs = wall.elapsed();
    const qint64 rebuildGap = meter.stop();
    std::printf("rebuild: %d entries in %lld ms, longest gap between event-loop turns %lld ms\n",
                form.combinedEntries.count(), static_cast<long long>(rebuildMs), static_cast<long long>(rebuildGap));

    meter.start();
    wall.restart();
    form.PushButton7->click();
    const qint64 exportMs = wall.elapsed();
    const qint64 exportGap = meter.stop();
    std::printf("text export: %lld ms, longest gap between event-loop turns %lld ms\n",
                static_cast<long long>(exportMs), static_cast<long long>(exportGap));
    return rebuildGap < 100 && exportGap < 100 ? 0 : 1;
}
