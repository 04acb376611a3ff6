// Print Preview of long listings: from the menu item to the first page drawn in the preview, for
// a listing of about 1,000 pages read from files; then a PDF of 1,000 and of 20,000 pages opened
// in the preview alone, with the time to reach its last page. Each step prints its time and the
// peak resident size of the process during it.
//
// usage: preview_bench [PAGES...]   (default 1000 20000)
// With QUILLORY_PREVIEW_SHOT=file.png the preview of the first step is saved as a picture, e.g.
//   QT_QPA_PLATFORM=xcb QUILLORY_PREVIEW_SHOT=/tmp/preview.png xvfb-run -s "-screen 0 1280x1024x24" preview_bench 1000
#include "bench_window.h"
#include "listing/pdf_listing_writer.h"
#include "window/print_preview.h"

#include <cstdio>
#include <functional>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfDocument>
#include <QPdfView>
#include <QTemporaryDir>

using namespace quillory;

namespace {

// Lines of a listing page in the default layout (A4 or Letter, 9 pt).
constexpr int LinesPerPage = 70;

double PeakResidentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// The peak so far starts again from the present size (Linux 4.0 and later).
void ResetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QByteArray Line(int i) {
    return "    value_" + QByteArray::number(i) + " = compute(left[" + QByteArray::number(i % 97) + "], right, " +
           QByteArray::number(i * 7) + "); // line of a source file\n";
}

// Waits until the view shows ink: its first page is drawn. False after 30 s.
bool WaitForInk(QPdfView& view) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        QApplication::processEvents();
        const QImage shot = view.viewport()->grab().toImage();
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2)
                if (qGray(shot.pixel(x, y)) < 128)
                    return true;
    }
    return false;
}

// A PDF of about `pages` pages, written straight to the listing's writer.
bool WritePdf(const QString& path, int pages) {
    PdfListingWriter writer(path);
    ListingPages::Options options;
    options.title = QStringLiteral("preview_bench");
    writer.begin(options);
    const int entries = std::max(1, pages / 10);
    const int linesPerEntry = pages * LinesPerPage / entries;
    for (int e = 0; e < entries; ++e) {
        writer.entryHeader(QStringLiteral("/src/module%1/file%2.cpp").arg(e / 100).arg(e));
        QByteArray text;
        for (int i = 0; i < linesPerEntry; ++i)
            text += Line(i);
        writer.contents(QString::fromUtf8(text));
        writer.endEntry();
    }
    writer.finish();
    return QFile::exists(path);
}

// Opens `pdf` in the preview, shows it and waits for its first page; then goes to the last page.
void OpenInPreview(const QString& pdf, int asked) {
    ResetPeak();
    QElapsedTimer wall;
    wall.start();
    PrintPreviewDialog dialog(std::make_shared<QTemporaryDir>(), pdf);
    const qint64 loaded = wall.elapsed();
    dialog.show();
    const bool drawn = WaitForInk(*dialog.view());
    const qint64 first = wall.elapsed();
    wall.restart();
    dialog.showPage(dialog.document()->pageCount() - 1);
    const bool lastDrawn = WaitForInk(*dialog.view());
    const qint64 last = wall.elapsed();
    std::printf("open %d-page PDF (%d pages asked): loaded in %lld ms, first page drawn at %lld ms%s; last page "
                "drawn %lld ms after the jump%s; peak resident %.0f MiB\n",
                dialog.document()->pageCount(), asked, static_cast<long long>(loaded), static_cast<long long>(first),
                drawn ? "" : " (NOT DRAWN)", static_cast<long long>(last), lastDrawn ? "" : " (NOT DRAWN)",
                PeakResidentMiB());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(std::atoi(argv[i]));
    if (sizes.isEmpty())
        sizes = {1000, 20000};
    QTemporaryDir scratch;

    // The whole command on a listing of about 1,000 pages: 100 files of 700 lines.
    {
        QStringList paths;
        for (int f = 0; f < 100; ++f) {
            QByteArray text;
            for (int i = 0; i < 10 * LinesPerPage; ++i)
                text += Line(i);
            const QString path = scratch.filePath(QStringLiteral("file%1.cpp").arg(f, 3, 10, QLatin1Char('0')));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
                return 1;
            paths.append(path);
        }
        QElapsedTimer wall;
        qint64 opened = -1;
        qint64 drawn = -1;
        int pages = 0;
        BenchWindow bench(scratch.path(), [&](PrintPreviewDialog& dialog) {
            opened = wall.elapsed();
            dialog.show();
            if (WaitForInk(*dialog.view()))
                drawn = wall.elapsed();
            pages = dialog.document()->pageCount();
            if (const QString shot = qEnvironmentVariable("QUILLORY_PREVIEW_SHOT"); !shot.isEmpty())
                dialog.grab().save(shot);
        });
        bench.form.fileEntries.appendMany(paths);
        bench.form.combinedEntries.appendMany(paths);
        ResetPeak();
        wall.start();
        bench.form.mnuPrintPreview_Click();
        while (opened < 0 && wall.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        std::printf("Print Preview of 100 files of %d lines: %d pages; preview opened at %lld ms, first page drawn "
                    "at %lld ms (writing included); peak resident %.0f MiB\n",
                    10 * LinesPerPage, pages, static_cast<long long>(opened), static_cast<long long>(drawn),
                    PeakResidentMiB());
        std::fflush(stdout);
    }

    for (int pages : sizes) {
        const QString pdf = scratch.filePath(QStringLiteral("listing%1.pdf").arg(pages));
        QElapsedTimer wall;
        wall.start();
        if (!WritePdf(pdf, pages)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(pdf));
            return 1;
        }
        std::printf("wrote %d pages asked in %lld ms (%.1f MiB)\n", pages, static_cast<long long>(wall.elapsed()),
                    QFileInfo(pdf).size() / 1048576.0);
        OpenInPreview(pdf, pages);
        std::fflush(stdout);
    }
    return 0;
}
