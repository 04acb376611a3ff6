#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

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
