#pragma once

#include <QByteArray>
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
