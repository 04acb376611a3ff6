#pragma once

#include "program_environment.h"
#include "test_files.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

/// What the program's --help prints (read once).
inline const QString& UsageText() {
    static const QString Text = [] {
        QProcess p;
        p.start(QStringLiteral(QUILLORY_BINARY), {QStringLiteral("--help")});
        p.waitForFinished(-1);
        return QString::fromUtf8(p.readAllStandardOutput());
    }();
    return Text;
}

/// The formats --export takes, from the program's own usage line, so that a test over every
/// format covers a new one without a change.
inline const std::vector<std::string>& ExportFormatsFromUsage() {
    static const std::vector<std::string> Formats = [] {
        static const QRegularExpression Export(QStringLiteral("--export (\\S+)"));
        const QString names = Export.match(UsageText()).captured(1);
        std::vector<std::string> formats;
        for (const QString& name : names.split(u'|', Qt::SkipEmptyParts))
            formats.push_back(name.toStdString());
        if (formats.empty())
            formats.emplace_back("no formats in the usage of quillory --help");
        return formats;
    }();
    return Formats;
}

/// Whether --help gives `option` ("--tree") to `format`: an option for some formats only says
/// which ("text, pdf only: ..."); any other is for every format.
inline bool FormatTakes(const QString& format, const QString& option) {
    const QRegularExpression line(QStringLiteral("^  ") + QRegularExpression::escape(option) +
                                      QStringLiteral("\\b.*?  ([a-z][a-z, ]*) only:"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(UsageText());
    return !m.hasMatch() || m.captured(1).split(QStringLiteral(", ")).contains(format);
}

/// The same, as names to pass on a command line.
inline QStringList ExportFormats() {
    QStringList formats;
    for (const std::string& format : ExportFormatsFromUsage())
        formats << QString::fromStdString(format);
    return formats;
}

/// Whether a format's document is a zip package, which its library writes at a path of its own.
inline bool IsZipPackage(const QString& format) {
    return format == u"word" || format == u"excel";
}

/// The real program under test, run in a folder of the test's own, with a home and a temporary
/// folder of its own (so that its settings and whatever it leaves behind are seen there), no
/// display and, in batch mode, no Qt platform chosen, as at a terminal.
struct ProgramFixture : ::testing::Test {
    QTemporaryDir dir;
    QTemporaryDir home;
    QTemporaryDir tmp;
    /// What the program is started with, and where; a test may change them before it starts it.
    QProcessEnvironment environment = BatchEnvironment(home.path(), tmp.path());
    QString workingFolder = dir.path();

    static QProcessEnvironment BatchEnvironment(const QString& home, const QString& tmp) {
        QProcessEnvironment env = ProgramEnvironment(home);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("TMPDIR"), tmp);
        return env;
    }

    /// For the window program: offscreen, its settings under the home, as a desktop session has it.
    void runTheWindowOffscreen() {
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    }
    /// The window program's settings, once runTheWindowOffscreen() chose where they go.
    QString settingsFile() const { return home.filePath(QStringLiteral("config/Halvorn/Halvorn.conf")); }
    /// Waits until the window program's start-up has written its settings (the filter, "Text1"),
    /// which it does once the window is set up; false when the program ended first.
    bool waitUntilWindowSetUp(QProcess& p) const {
        while (!ReadTestFile(settingsFile()).contains("Text1=")) {
            if (p.waitForFinished(0))
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString make(const QString& name, const QByteArray& data) const { return WriteTestFile(path(name), data); }
    QByteArray bytes(const QString& name) const { return ReadTestFile(path(name)); }

    /// Starts `program` (the real one unless named) in the test's folder.
    void start(QProcess& p, const QStringList& args, const QString& program = QStringLiteral(QUILLORY_BINARY)) const {
        p.setProcessEnvironment(environment);
        p.setWorkingDirectory(workingFolder);
        p.start(program, args);
        ASSERT_TRUE(p.waitForStarted(-1)) << p.errorString().toStdString();
    }
    /// Waits for the end of a program started, with what it wrote.
    static ProgramOutcome finish(QProcess& p) {
        EXPECT_TRUE(p.waitForFinished(-1));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }
    ProgramOutcome run(const QStringList& args) const { return runProgram(QStringLiteral(QUILLORY_BINARY), args); }
    ProgramOutcome runProgram(const QString& program, const QStringList& args) const {
        QProcess p;
        start(p, args, program);
        return finish(p);
    }
    static void signal(const QProcess& p, int number) {
        ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), number), 0);
    }

    /// The program's own hidden files in `folder` and below it.
    static QStringList leftBehindIn(const QString& folder) {
        QStringList found;
        QDirIterator it(folder, {QStringLiteral(".*quillory-*")}, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }
    /// The program's own hidden files in the test's folder and its temporary folder: none may be
    /// left, joined for a readable failure.
    std::string leftBehind() const {
        return (leftBehindIn(dir.path()) + leftBehindIn(tmp.path())).join(u' ').toStdString();
    }
};
