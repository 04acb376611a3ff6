// Measures the time from the last key typed in the filter box to the status line's new count: the
// pause the window waits for the typing to end, then the listing of the folders for the new text.
// Goal: the pause plus a rebuild, with the window answering throughout.
//
// usage: filter_box_bench TREE   (make a tree with bench/make_tree.py TREE 100000 10000)
#include "bench_window.h"
#include "core/entry_list.h"
#include "folders/combined_list.h"
#include "window/main_window.h"

#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace quillory;

namespace {

// Types one key into the box as the keyboard does.
void typeKey(QLineEdit* box, QChar key) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
    QCoreApplication::sendEvent(box, &press);
}

void eraseAll(QLineEdit* box) {
    box->selectAll();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: filter_box_bench TREE\n");
        return 2;
    }
    QTemporaryDir scratch;
    const QString tree = QString::fromLocal8Bit(argv[1]);
    BenchWindow bench(scratch.path());
    Form1& form = bench.form;
    MainWindow window(form);
    window.show();
    auto* line = window.statusBar()->findChild<QLabel*>(QStringLiteral("StatusLine"));
    form.folderEntries.append(tree.endsWith(u'/') ? tree : tree + u'/');
    CorrelateListviewsWrapper(form.workspace());
    std::printf("%d files listed with the filter \"*\"\n", form.combinedEntries.count());

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const char* const typed[] = {"txt", "md", "c,h", "*"};
    for (const char* text : typed) {
        eraseAll(form.Text1);
        const QString keys = QString::fromLatin1(text);
        for (QChar key : keys)
            typeKey(form.Text1, key);
        QElapsedTimer sinceLastKey;
        sinceLastKey.start();
        // The listing begins by emptying the list; the count is on the line as soon as it ends, the
        // sizes follow it.
        bool begun = false;
        const auto seen =
            QObject::connect(&form.combinedEntries, &QAbstractItemModel::modelReset, [&] { begun = true; });
        qint64 listedAt = -1;
        while (sinceLastKey.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (listedAt < 0 && begun && !form.workspace().combinedListBusy())
                listedAt = sinceLastKey.elapsed();
            const QString count = english.toString(form.combinedEntries.count());
            if (listedAt >= 0 && (line->text().startsWith(count + QStringLiteral(" file")) ||
                                  (form.combinedEntries.count() == 0 && line->text() == QStringLiteral("No files"))))
                break;
        }
        QObject::disconnect(seen);
        std::printf("\"%s\": %d files, the count on the status line %lld ms after the last key (listing done at "
                    "%lld ms; the typing pause is %d ms)\n",
                    text, form.combinedEntries.count(), static_cast<long long>(sinceLastKey.elapsed()),
                    static_cast<long long>(listedAt), Form1::FilterPauseMs);
    }
    return 0;
}
