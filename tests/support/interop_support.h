#pragma once

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrl>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Reading our exported files back with real readers: python-docx and openpyxl through Debian's
// Python, and LibreOffice in headless mode.
namespace interop {

inline QString Script(const QString& name) {
    return QStringLiteral(QUILLORY_SOURCE_DIR "/tests/support/interop/") + name;
}

/// How a reader ran: what it printed, and whether it ended by itself with status 0.
struct ReaderRun {
    bool ok = false;
    QByteArray out;
    QByteArray err;
};

/// Runs `program` (found on PATH) and gathers what it prints, however long it takes. Started
/// with posix_spawn, not QProcess: Qt starts children with a clone that shares this process's
/// memory, which ThreadSanitizer takes for a fork, and its view of the process is broken after,
/// so the deflate workers' locks would go unseen and their tests report races that are not there.
inline ReaderRun RunReader(const QString& program, const QStringList& args) {
    ReaderRun run;
    std::vector<QByteArray> words{program.toLocal8Bit()};
    for (const QString& arg : args)
        words.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        run.err = "no pipe";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    // Both pipes drained side by side, so a reader that fills one never waits on the other.
    pollfd fds[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    QByteArray* sinks[] = {&run.out, &run.err};
    while (spawned == 0 && (fds[0].fd >= 0 || fds[1].fd >= 0)) {
        const int ready = poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0)
                sinks[i]->append(buffer, n);
            else if (n == 0 || errno != EINTR)
                fds[i].fd = -1;
        }
    }
    close(out[0]);
    close(err[0]);
    if (spawned != 0) {
        run.err = "could not start " + words[0] + ": " + strerror(spawned);
        return run;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

/// Runs a reader script on `path` and returns its JSON; fails the test when the reader refuses.
inline QJsonDocument Python(const QString& script, const QString& path) {
    const ReaderRun run = RunReader(QStringLiteral("/usr/bin/python3"), {Script(script), path});
    if (!run.ok) {
        ADD_FAILURE() << script.toStdString() << " could not read " << path.toStdString() << ": "
                      << run.err.toStdString();
        return {};
    }
    return QJsonDocument::fromJson(run.out);
}

/// One part of a zip as Python's zipfile reads it, which checks the part's checksum.
inline QByteArray ZipPart(const QString& path, const QString& part) {
    const ReaderRun run = RunReader(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
         path, part});
    if (!run.ok) {
        ADD_FAILURE() << "zipfile could not read " << part.toStdString() << ": " << run.err.toStdString();
        return {};
    }
    return run.out;
}

/// Converts `files` with LibreOffice to `filter` (e.g. "txt:Text (encoded):UTF8") in `outDir`,
/// one start for all of them, with a profile of its own.
inline void Convert(const QStringList& files, const QString& filter, const QString& outDir) {
    QTemporaryDir profile;
    const QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                           QStringLiteral("--headless"),
                           QStringLiteral("--convert-to"),
                           filter,
                           QStringLiteral("--outdir"),
                           outDir};
    const ReaderRun run = RunReader(QStringLiteral("soffice"), args + files);
    for (const QString& file : files) {
        const QString ext = filter.section(u':', 0, 0);
        ASSERT_TRUE(QFileInfo::exists(QDir(outDir).filePath(QFileInfo(file).completeBaseName() + u'.' + ext)))
            << "LibreOffice could not open " << file.toStdString() << "\n"
            << run.out.toStdString() << run.err.toStdString();
    }
}

/// A text file LibreOffice wrote, without its byte-order mark.
inline QString ReadText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace interop
