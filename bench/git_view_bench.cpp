// Times Git's view of a work tree of 100,000 files (a tenth of them ignored by "*.tmp", the rest
// committed, and one untracked file per folder) against `git ls-files -co --exclude-standard`:
// the git command, a walk of the tree alone, GitView::open alone and a walk asking the view about
// every file and folder.
//   git_view_bench [files] [rounds]
#include "platform/git_view.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace quillory;

namespace {

// Runs git in `folder` with a user name and e-mail passed through -c, so the commit works without
// any user configuration. It waits with no time limit. It returns false and prints git's stderr if
// the process does not finish or exits non-zero. Output goes to `out` only on success.
bool run(const QString& folder, const QStringList& args, QByteArray* out = nullptr) {
    QProcess proc;
    proc.setWorkingDirectory(folder);
    proc.start(QStringLiteral("git"),
               QStringList{"-c", "user.name=Bench", "-c", "user.email=bench@example.com"} + args);
    if (!proc.waitForFinished(-1) || proc.exitCode() != 0) {
        std::fprintf(stderr, "git %s failed: %s\n", qPrintable(args.join(u' ')),
                     proc.readAllStandardError().constData());
        return false;
    }
    if (out)
        *out = proc.readAllStandardOutput();
    return true;
}

// Writes a two-byte file; a file that cannot be opened is skipped without notice.
void touch(const QString& path) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("x\n");
}

/// Visits every file below `top`, folders first asked whether to enter; gives the files kept.
qint64 walk(const QString& top, const std::function<bool(const QString&)>& enter,
            const std::function<bool(const QString&)>& keep) {
    // `pending` is used as a stack, and takeLast makes the walk depth-first. Hidden entries are
    // included, so .git is offered to `enter`. A symlink to a folder is never entered and is
    // passed to `keep` as a file.
    qint64 kept = 0;
    QStringList pending{top};
    while (!pending.isEmpty()) {
        QDirIterator it(pending.takeLast(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            if (info.isDir() && !info.isSymLink()) {
                if (enter(info.filePath()))
                    pending.append(info.filePath());
            } else if (keep(info.filePath())) {
                ++kept;
            }
        }
    }
    return kept;
}

/// The best of `rounds` timings of `work`, in milliseconds.
double best(int rounds, const std::function<void()>& work) {
    // Keeps the fastest round; if `rounds` is 0 or less, the result stays 1e300.
    double fastest = 1e300;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        fastest = std::min(fastest, double(timer.nsecsElapsed()) / 1e6);
    }
    return fastest;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    constexpr int PerFolder = 100;

    QTemporaryDir dir;
    const QString top = dir.filePath(QStringLiteral("repo"));
    QDir().mkpath(top);
    // HOME points into the scratch folder and the system configuration is switched off, so neither
    // the user's nor the system's git settings change the ignore rules or the commit.
    qputenv("HOME", dir.path().toUtf8());
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    if (!run(top, {"init", "-q"}))
        return 1;
    QFile ignore(top + QStringLiteral("/.gitignore"));
    if (ignore.open(QIODevice::WriteOnly))
        ignore.write("*.tmp\n");
    ignore.close();
    for (int i = 0; i < files; ++i) {
        // Every PerFolder files share a folder: i = 0 to 99 go in d0000, i = 100 to 199 in d0001.
        const QString folder = top + QStringLiteral("/d%1").arg(i / PerFolder, 4, 10, QLatin1Char('0'));
        if (i % PerFolder == 0)
            QDir().mkpath(folder);
        // The last tenth of each folder is ignored: i % 100 from 90 to 99 gives f90.tmp to
        // f99.tmp, which match "*.tmp".
        const bool hidden = i % PerFolder >= PerFolder - PerFolder / 10;
        touch(folder + QStringLiteral("/f%1.%2").arg(i % PerFolder).arg(hidden ? "tmp" : "txt"));
    }
    // The timer starts after the files are written, so it measures only the add and the commit.
    QElapsedTimer setup;
    setup.start();
    if (!run(top, {"add", "-A"}) || !run(top, {"commit", "-q", "-m", "tree"}))
        return 1;
    std::printf("git add + commit of %d files: %.0f ms\n", files, double(setup.elapsed()));
    // The folder count is rounded up: files = 250 gives 3 folders, d0000 to d0002. Each gets a
    // new.txt after the commit, which makes it untracked.
    for (int f = 0; f < (files + PerFolder - 1) / PerFolder; ++f)
        touch(top + QStringLiteral("/d%1/new.txt").arg(f, 4, 10, QLatin1Char('0')));

    qint64 gitCount = 0;
    const double gitMs = best(rounds, [&] {
        QByteArray out;
        // -co lists tracked and untracked files, and --exclude-standard drops the .tmp ones. One
        // output line is one file. A failed run leaves `out` empty, so the count becomes 0.
        run(top, {"ls-files", "-co", "--exclude-standard"}, &out);
        gitCount = out.count('\n');
    });
    qint64 seen = 0;
    const double walkMs = best(rounds, [&] {
        // This walk enters every folder, .git included, so `seen` counts every non-folder entry in
        // the tree.
        seen = walk(
            top, [](const QString&) { return true; }, [](const QString&) { return true; });
    });
    // The view is opened and thrown away, so this times only the opening.
    const double openMs = best(rounds, [&] { GitView::open(top); });
    qint64 viewCount = 0;
    const double viewMs = best(rounds, [&] {
        const GitView::Opening opened = GitView::open(top);
        const GitView* view = opened.view.get();
        // When the view cannot be opened, the refusal is printed and the whole program ends with
        // code 2.
        if (view == nullptr) {
            std::fprintf(stderr, "%s\n", qPrintable(opened.refusal));
            std::exit(2);
        }
        // A folder is entered only if the view neither skips it nor calls it another work tree. A
        // file counts only if the view lists it, and this count should equal git's.
        viewCount = walk(
            top, [&](const QString& p) { return !view->skipsFolder(p) && !view->isOtherWorkTree(p); },
            [&](const QString& p) { return view->listsFile(p); });
    });

    std::printf("git ls-files -co --exclude-standard: %.1f ms, %lld files, %.2f us a file\n", gitMs,
                static_cast<long long>(gitCount), gitMs * 1000 / double(gitCount));
    // The per-entry cost divides by `seen`, the number of non-folder entries the plain walk found.
    std::printf("walk alone:                          %.1f ms, %lld entries, %.2f us an entry\n", walkMs,
                static_cast<long long>(seen), walkMs * 1000 / double(seen));
    std::printf("GitView::open:                       %.1f ms\n", openMs);
    // Both per-entry figures divide by the plain walk's `seen`, so the last one is the extra cost
    // the view adds to each entry.
    std::printf("open + walk through the view:        %.1f ms, %lld files, %.2f us an entry (%.2f over the walk)\n",
                viewMs, static_cast<long long>(viewCount), viewMs * 1000 / double(seen),
                (viewMs - walkMs) * 1000 / double(seen));
    // The exit code is 0 only when the view lists exactly as many files as git; otherwise it is 2.
    return viewCount == gitCount ? 0 : 2;
}
