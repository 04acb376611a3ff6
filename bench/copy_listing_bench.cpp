// Copy Listing of many small files: how long it takes and the peak memory of the process, to hold
// against the size of the text put on the clipboard. Every question is answered Yes.
//
// usage: copy_listing_bench [FILES [BYTES [SECONDS]]]   (default 20,000 files of 11,000 bytes of text)
// Peak memory also shows under `/usr/bin/time -v`. With SECONDS the program then keeps the clipboard
// that long, for other programs to paste from (QT_QPA_PLATFORM=xcb under an X server):
//   copy_listing_bench 20000 11000 60 & sleep 30; xclip -o -selection clipboard -t UTF8_STRING | wc -c
#include "bench_window.h"
#include "export/markdown_export.h"
#include "formats/office_stand_in.h"
#include "formats/rtf_document.h"
#include "platform/desktop_shell.h"
#include "platform/memory_settings_store.h"
#include "platform/posix_file_system.h"
#include "window/form1.h"

#include <cstdio>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>

using namespace quillory;

namespace {

// The peak resident size of this process so far, in MiB, from /proc.
double PeakResidentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// Lines of words, as source files hold them.
QByteArray TextOf(qint64 bytes, int seed) {
    static const char* const Words[] = {"alpha", "beta", "gamma", "delta", "quill", "ledger", "margin", "folio"};
    QByteArray text;
    text.reserve(bytes);
    for (int i = seed; text.size() < bytes; ++i) {
        text += Words[i % 8];
        text += i % 9 == 0 ? '\n' : ' ';
    }
    text.resize(bytes - 1);
    return text + '\n';
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
    const qint64 bytes = argc > 2 ? std::atoll(argv[2]) : 11000;
    const int serveSeconds = argc > 3 ? std::atoi(argv[3]) : 0;
    if (files <= 0 || bytes <= 0 || serveSeconds < 0) {
        std::fprintf(stderr, "usage: copy_listing_bench [FILES [BYTES [SECONDS]]]\n");
        return 2;
    }

    QTemporaryDir scratch;
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        const QString folder = scratch.filePath(QStringLiteral("set%1").arg(i / 1000, 3, 10, QLatin1Char('0')));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/file%1.cpp").arg(i, 6, 10, QLatin1Char('0'));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(TextOf(bytes, i)) != bytes) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        paths.append(path);
    }
    const double setUpMiB = PeakResidentMiB();

    BenchWindow bench(scratch.path());
    Form1& form = bench.form;
    form.fileEntries.appendMany(paths);
    form.combinedEntries.appendMany(paths);

    QElapsedTimer wall;
    wall.start();
    const qint64 estimate = EstimatedListingBytes(form.workspace());
    std::printf("estimate: %.1f MiB in %lld ms\n", estimate / 1048576.0, static_cast<long long>(wall.elapsed()));
    wall.restart();
    form.mnuCopyListing_Click();
    const qint64 ms = wall.elapsed();
    const double peakMiB = PeakResidentMiB();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    const qint64 listing = copied ? copied->data(QStringLiteral("text/plain")).size() : 0;
    std::printf("%d files of %lld bytes: %.1f MiB of listing in %lld ms; peak resident %.0f MiB (%.0f MiB before "
                "the copy)\n",
                files, static_cast<long long>(bytes), listing / 1048576.0, static_cast<long long>(ms), peakMiB,
                setUpMiB);
    std::fflush(stdout);
    if (serveSeconds > 0) {
        QTimer::singleShot(serveSeconds * 1000, &app, &QCoreApplication::quit);
        app.exec();
        std::printf("peak resident after serving the clipboard %.0f MiB\n", PeakResidentMiB());
    }
    return listing > 0 ? 0 : 1;
}
