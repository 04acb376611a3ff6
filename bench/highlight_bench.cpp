// Syntax highlighting speed over folder trees: every file's language from its name and first line,
// then the spans of all its lines, as a listing would ask for them. Prints MB/s over all bytes and
// over the highlighted ones, the languages found, lines left plain as too long, files that ran out
// of budget and the slowest file.
// usage: highlight_bench DIR... (bench/highlight.sh runs it on /usr/include/X11 and a 10,000-file tree)
#include "highlight/highlighter.h"

#include <cstdio>
#include <map>

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

using namespace quillory;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList dirs = app.arguments().mid(1);
    if (dirs.isEmpty()) {
        std::fprintf(stderr, "usage: highlight_bench DIR...\n");
        return 2;
    }
    for (const QString& dir : dirs) {
        Highlighter highlighter;
        std::map<QString, int> languages;
        qint64 bytes = 0;
        qint64 highlightedBytes = 0;
        qint64 longLines = 0;
        int files = 0;
        int spentFiles = 0;
        qint64 slowest = 0;
        QString slowestFile;
        qint64 elapsed = 0;
        QDirIterator it(dir, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray contents = file.readAll(); // reading is not what is timed
            QElapsedTimer timer;
            timer.start();
            const qsizetype firstBreak = contents.indexOf('\n');
            const QString language = highlighter.language(
                path, QByteArrayView(contents).first(firstBreak < 0 ? contents.size() : firstBreak));
            highlighter.startFile(language);
            for (qsizetype start = 0; start < contents.size();) {
                qsizetype end = contents.indexOf('\n', start);
                if (end < 0)
                    end = contents.size();
                const QByteArrayView line = QByteArrayView(contents).sliced(start, end - start);
                longLines += line.size() > Highlighter::MaxLineBytes && highlighter.active() ? 1 : 0;
                highlighter.spans(line);
                start = end + 1;
            }
            const qint64 taken = timer.nsecsElapsed();
            elapsed += taken;
            if (taken > slowest) {
                slowest = taken;
                slowestFile = path;
            }
            ++files;
            bytes += contents.size();
            if (!language.isEmpty()) {
                ++languages[language];
                highlightedBytes += contents.size();
                spentFiles += highlighter.active() ? 0 : 1;
            }
        }
        const double seconds = static_cast<double>(elapsed) / 1e9;
        std::printf("%s: %d files, %.1f MB in %.2f s: %.2f MB/s over all bytes; %.1f MB highlighted, %.2f MB/s\n",
                    qPrintable(dir), files, static_cast<double>(bytes) / 1e6, seconds,
                    static_cast<double>(bytes) / 1e6 / seconds, static_cast<double>(highlightedBytes) / 1e6,
                    static_cast<double>(highlightedBytes) / 1e6 / seconds);
        std::printf("  lines left plain as too long: %lld; files past their budget: %d; slowest %s %.3f s\n",
                    static_cast<long long>(longLines), spentFiles, qPrintable(slowestFile),
                    static_cast<double>(slowest) / 1e9);
        std::printf("  languages:");
        for (const auto& [language, count] : languages)
            std::printf(" %s %d", qPrintable(language), count);
        std::printf("\n");
    }
    return 0;
}
