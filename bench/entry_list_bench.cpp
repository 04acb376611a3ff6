// Times appending 100,000 entries to a list shown in a report view, one at a time as the commands
// append, and all at once.
#include "core/entry_list.h"

#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

using namespace quillory;

int main(int argc, char** argv) {
    // Without a platform chosen the program uses the offscreen one, so it runs with no display; a
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first argument sets the entry count (100,000 by default); text that atoi cannot read
    // gives 0, and then no entries are made.
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    QStringList paths;
    for (int i = 0; i < n; ++i)
        paths.append(QStringLiteral("/home/user/projects/tree/folder%1/file%2.txt").arg(i / 10).arg(i));

    // Each of the three rounds builds a new list and view, so the cost of the first round's
    // warm-up can be seen apart from the later rounds.
    for (int round = 0; round < 3; ++round) {
        EntryList list({QStringLiteral("File(s)")});
        QTreeView view;
        view.setUniformRowHeights(true);
        view.setModel(&list);
        view.resize(520, 90);
        view.show();
        QElapsedTimer timer;
        timer.start();
        for (const QString& p : paths)
            list.append(p);
        // Turning the event loop here lets the shown view handle the changes the appends queued,
        // so that work falls inside the timing.
        QCoreApplication::processEvents();
        const qint64 oneByOne = timer.restart();
        // Clearing first makes the second timing start from an empty list holding the same n paths
        // as the first.
        list.clear();
        list.appendMany(paths);
        QCoreApplication::processEvents();
        const qint64 atOnce = timer.elapsed();
        std::printf("%d entries: one at a time %lld ms, all at once %lld ms\n", n, static_cast<long long>(oneByOne),
                    static_cast<long long>(atOnce));
    }
    return 0;
}
