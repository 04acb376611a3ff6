// Times the start-up sequence of a shown window with and without recording the sample snapshot,
// whose scrambling lets the event loop run once per character.
// Usage: sample_snapshot_bench [program folder holding Samples/] [rounds]
#include "filelist/samples.h"
#include "folders/folder_walker.h"
#include "formats/office_stand_in.h"
#include "formats/rtf_document.h"
#include "platform/desktop_shell.h"
#include "platform/posix_file_system.h"
#include "platform/qsettings_store.h"
#include "platform/qt_ui.h"
#include "window/form1.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace quillory;

namespace {

// Sorts its own copy and takes the element at size / 2, so for an even count it is the upper of
// the two middle values: four times of 1, 2, 3 and 9 ms give 3 ms.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform is used unless the caller already named one, so the window can be
    // shown without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The bench programs are built one folder below the executable that has Samples/ beside it.
    const QString programFolder = argc > 1
                                      ? QString::fromLocal8Bit(argv[1])
                                      : QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    // Thirty rounds unless a second argument gives a count.
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 30;

    QTemporaryDir dir;
    // The settings file sits in the temporary folder, which QTemporaryDir removes when `dir` goes
    // out of scope at the end of main.
    QSettingsStore settings(dir.filePath(QStringLiteral("Halvorn.conf")));
    PosixFileSystem fs;
    DesktopShell shell;
    OfficeStandIn office;
    RtfDocument richText;

    std::vector<double> recording;
    std::vector<double> stored;
    qsizetype characters = 0;
    int files = 0;
    for (int round = 0; round < rounds; ++round) {
        // Each round runs the recording pass first and then the stored pass. Only the recording
        // pass clears Keys::Snapshot, so the stored pass reads whatever the recording pass's
        // Form_Load left there.
        for (const bool record : {true, false}) {
            if (record)
                settings.write(Keys::Snapshot, QString());
            // A fresh Form1 is built for each pass with the same services, so the two passes
            // differ only in what Keys::Snapshot holds when Form_Load runs.
            Form1 form(Form1::Services{
                settings, fs, shell, office, richText, nullptr, programFolder, [] { return 0.5; }, {}, {}});
            form.show();
            // The events of showing the window are handled here, before the timer starts, so they
            // stay out of the time measured for Form_Load.
            QCoreApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            form.Form_Load();
            const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            (record ? recording : stored).push_back(ms);
            // Sizes for the report are taken once, after round 0's recording pass: the length of
            // the snapshot just stored and the count of files that GetFilesInFolder finds in
            // Samples with "*.*".
            if (record && round == 0) {
                characters = settings.read(Keys::Snapshot, QString()).size();
                files = static_cast<int>(GetFilesInFolder(form.workspace(), programFolder + QStringLiteral("/Samples"),
                                                          QStringLiteral("*.*"))
                                             .size());
            }
        }
    }
    std::printf("samples: %d files, snapshot of %lld characters, %d rounds\n", files,
                static_cast<long long>(characters), rounds);
    std::printf("Form_Load recording the snapshot: median %.3f ms\n", median(recording));
    std::printf("Form_Load with a stored snapshot: median %.3f ms\n", median(stored));
    // This is the difference of the two medians, not the median of the per-round differences.
    std::printf("recording costs:                  %.3f ms\n", median(recording) - median(stored));

    // The scrambling alone, yielding to the shown window's event loop, against a yield that does nothing.
    struct NoYield : QtUi {
        using QtUi::QtUi;
        // Returning false without running the event loop gives a baseline for ScrambleText without
        // the per-character yield.
        bool yield() override { return false; }
    };
    Form1 form(
        Form1::Services{settings, fs, shell, office, richText, nullptr, programFolder, [] { return 0.5; }, {}, {}});
    form.show();
    NoYield quiet(&form, {});
    // The stored snapshot is unscrambled once, and each round then scrambles the same plain text
    // again with each Ui.
    const QString text = UnscrambleText(quiet, settings.read(Keys::Snapshot, QString()), SnapshotKey);
    // The form's own Ui is measured first and the no-yield Ui second; the printed label tells them
    // apart by comparing pointers.
    for (Ui* ui : {static_cast<Ui*>(&form.ui()), static_cast<Ui*>(&quiet)}) {
        std::vector<double> times;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            ScrambleText(*ui, text, SnapshotKey);
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("ScrambleText of the snapshot, %s: median %.3f ms\n", ui == &quiet ? "no yield" : "yielding",
                    median(times));
    }
    // Each timed write stores the same unscrambled text under Keys::Snapshot, through the
    // QSettingsStore's file in the temporary folder.
    std::vector<double> writes;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        settings.write(Keys::Snapshot, text);
        writes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("one settings write: median %.3f ms\n", median(writes));
    return 0;
}
