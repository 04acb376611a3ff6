#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>

/// The environment the real program runs in under test: a home of its own (so its settings go
/// there), and no display to open a window on.
inline QProcessEnvironment ProgramEnvironment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

/// How a run of the real program ended: its exit code (-1 when it crashed or did not end) and what
/// it wrote.
struct ProgramOutcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

/// Whether the program `p` runs has ended, told without reading its pipes (which a QProcess
/// would) or waiting for an event loop to see it go: by its state in /proc.
inline bool ProgramHasEnded(const QProcess& p) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(p.processId()));
    if (p.processId() == 0 || !file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray stat = file.read(1024); // /proc tells no size: readAll() would read nothing
    const qsizetype state = stat.lastIndexOf(") ") + 2;
    return state < 2 || state >= stat.size() || stat.at(state) == 'Z' || stat.at(state) == 'X';
}

/// Waits until the new file the program writes beside `target` (".NAME.quillory-XXXXXX") holds
/// `atLeast` bytes; false when the program ended first. Polls, with no time limit: a file's growth
/// sends no event.
inline bool WaitForNewFile(const QProcess& p, const QString& target, qint64 atLeast = 0) {
    const QFileInfo info(target);
    const QDir folder(info.absolutePath());
    const QStringList pattern{u'.' + info.fileName() + QStringLiteral(".quillory-*")};
    for (;;) {
        const QStringList begun = folder.entryList(pattern, QDir::Files | QDir::Hidden);
        if (!begun.isEmpty() && QFileInfo(folder.filePath(begun.first())).size() >= atLeast)
            return true;
        if (ProgramHasEnded(p))
            return false;
        QThread::usleep(200);
    }
}

/// Waits until the program waits to write into a full pipe (a standard stream the test does not
/// read); false when it ended first.
inline bool WaitUntilBlockedOnAPipe(const QProcess& p) {
    const QString wchan = QStringLiteral("/proc/%1/wchan").arg(p.processId());
    while (!ProgramHasEnded(p)) {
        QFile file(wchan);
        if (file.open(QIODevice::ReadOnly) && file.read(256).contains("pipe_write"))
            return true;
        QThread::usleep(200);
    }
    return false;
}
