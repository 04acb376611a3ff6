/*
 * Starts the real binary as if from a terminal with no display. It checks that bad options and
 * help are handled before any window is attempted, that asking for the window fails with one line,
 * and that Qt's own options still reach Qt. Each test gets its own temporary working folder and
 * home. Whether the settings file exists under that home shows whether the window side ran. start
 * builds the environment and launches the program, and run waits for it and collects the exit code
 * and both outputs.
 */
#include "app/batch_options.h"
#include "program_environment.h"
#include "test_files.h"

#include <csignal>
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Every usage error must print this first line of the synopsis right after its own message line.
const QByteArray UsageStart = "usage: quillory --export text|rtf|word|excel|pdf|markdown|html --output PATH";
const QByteArray NoDisplay = "quillory: no display: set DISPLAY, or use --export\n";

// The real program started as from a terminal with no display: no DISPLAY, no WAYLAND_DISPLAY and
// no Qt platform chosen, unless a case sets one.
struct CommandLine : ::testing::Test {
    QTemporaryDir dir;
    QTemporaryDir home;
    QProcess process;

    QString path(const QString& name) const { return dir.filePath(name); }
    // The settings file under the temporary home; the tests require it to be absent, or poll it to
    // see that the window side has started.
    QString settingsFile() const { return home.filePath(QStringLiteral(".config/Halvorn/Halvorn.conf")); }

    void start(const QStringList& args, const QHash<QString, QString>& extraEnvironment = {}) {
        QProcessEnvironment env = ProgramEnvironment(home.path());
        // With the platform variable removed the program chooses its own platform, and the extras
        // are inserted afterwards so that a case can set one again.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        for (auto it = extraEnvironment.begin(); it != extraEnvironment.end(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(QUILLORY_BINARY), args);
        ASSERT_TRUE(process.waitForStarted(-1));
    }
    struct Outcome {
        int exitCode = -1; // -1: ended by a signal, as Qt's abort would
        QByteArray out;
        QByteArray err;
    };
    Outcome run(const QStringList& args, const QHash<QString, QString>& extraEnvironment = {}) {
        start(args, extraEnvironment);
        EXPECT_TRUE(process.waitForFinished(-1));
        // A run ended by a signal maps to -1, so a crash can never match an expected 0, 1 or 2.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
                process.readAllStandardError()};
    }
};

TEST_F(CommandLine, AnUnknownOptionIsAUsageErrorWithoutADisplay) {
    QDir().mkpath(path(QStringLiteral("tree")));
    struct Case {
        QStringList args;
        QByteArray firstLine;
    };
    // A trailing "-platform" with no value is reported as a usage error, and the last case shows
    // that batch mode rejects an unknown option too.
    const std::vector<Case> cases = {
        {{"--bogus"}, "quillory: unknown option --bogus"},
        {{"-x", "tree"}, "quillory: unknown option -x"},
        {{"tree", "-platform"}, "quillory: -platform needs a value"},
        {{"--export", "text", "--output", "out.txt", "-x", "tree"}, "quillory: unknown option -x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, QByteArray());
        EXPECT_TRUE(r.err.startsWith(QByteArray(c.firstLine + '\n' + UsageStart))) << r.err.constData();
        // Standard error holds nothing but the message line and the synopsis.
        EXPECT_EQ(r.err, c.firstLine + '\n' + quillory::BatchSynopsis().toUtf8()); // the line and the usage
        EXPECT_FALSE(QFile::exists(settingsFile()));
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.txt"))));
    }
}

TEST_F(CommandLine, DashHIsHelp) {
    const Outcome help = run({"--help"});
    const Outcome h = run({"-h"});
    EXPECT_EQ(h.exitCode, 0);
    EXPECT_EQ(h.err, QByteArray());
    EXPECT_TRUE(h.out.startsWith(UsageStart)) << h.out.constData();
    EXPECT_EQ(h.out, help.out);
}

TEST_F(CommandLine, TheWindowWithoutADisplaySaysSoInOneLine) {
    QDir().mkpath(path(QStringLiteral("tree")));
    // The cases are: no variables at all; X11 requested with only a Wayland name set; and a list
    // of platforms. Each must give the same one line and exit code 1.
    const std::vector<QHash<QString, QString>> environments = {
        {},
        {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, // X11 asked for, only Wayland there
        {{"QT_QPA_PLATFORM", "wayland;xcb"}},
    };
    for (const auto& environment : environments) {
        SCOPED_TRACE(environment.value(QStringLiteral("QT_QPA_PLATFORM")).toStdString());
        const Outcome r = run({"tree"}, environment);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, NoDisplay);
        EXPECT_FALSE(QFile::exists(settingsFile()));
    }
}

// Qt takes its own options before "--": a platform named there needs no display, and neither an
// option nor its value is taken for an ITEM.
TEST_F(CommandLine, QtOptionsStillReachQt) {
    QDir().mkpath(path(QStringLiteral("tree")));
    QDir().mkpath(path(QStringLiteral("title"))); // would join the folder list if taken for an ITEM
    // The offscreen platform needs no display, and XDG_RUNTIME_DIR points into the temporary home.
    start({"-platform", "offscreen", "-reverse", "--qwindowtitle", "title", "-style=Fusion", "tree"},
          {{"XDG_RUNTIME_DIR", home.path()}});
    // Polls every 50 ms until the settings hold "Text1=", failing with the program's standard
    // error if it ends first.
    while (!ReadTestFile(settingsFile()).contains("Text1=")) {
        ASSERT_FALSE(process.waitForFinished(0)) << process.readAllStandardError().constData();
        QThread::msleep(50);
    }
    // The program must end normally with code 0 on SIGTERM rather than be killed by it.
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(-1));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // The stored list is exactly the tree path followed by ";", so neither "title" nor any option
    // value was taken for an ITEM.
    EXPECT_EQ(QSettings(settingsFile(), QSettings::IniFormat).value(QStringLiteral("Quillory/ListView3")).toString(),
              path(QStringLiteral("tree/;")));
}

} // namespace
