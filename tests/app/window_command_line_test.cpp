#include "program_fixture.h"
#include "test_files.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

namespace {

// The real window program, offscreen, with its own home; its arguments go through sh so that they
// may hold any bytes.
struct WindowProgram : ProgramFixture {
    QProcess process;

    void SetUp() override { runTheWindowOffscreen(); }

    void start(const QList<QByteArray>& args) {
        QByteArray script = "exec \"$0\"";
        for (const QByteArray& arg : args) {
            QByteArray octal;
            for (const char c : arg)
                octal += '\\' + QByteArray::number(static_cast<unsigned char>(c), 8).rightJustified(3, '0');
            script += " \"$(printf '" + octal + "')\"";
        }
        ProgramFixture::start(process,
                              {QStringLiteral("-c"), QString::fromLatin1(script), QStringLiteral(QUILLORY_BINARY)},
                              QStringLiteral("/bin/sh"));
    }

    // Start-up has written the settings once the window is set up, and before the items are added.
    bool waitUntilStarted() { return waitUntilWindowSetUp(process); }

    void signal(int number) const { ProgramFixture::signal(process, number); }

    QVariant storedFolderList() const {
        return QSettings(settingsFile(), QSettings::IniFormat).value(QStringLiteral("Quillory/ListView3"));
    }
};

TEST_F(WindowProgram, ItemsOnTheCommandLineReachTheListsAndAreStoredAtTheClose) {
    QDir().mkpath(path(QStringLiteral("tree")));
    QDir().mkpath(path(QStringLiteral("other")));
    QDir().mkpath(path(QStringLiteral("-dashed")));
    WriteTestFile(path(QStringLiteral("one.txt")), "one");
    const QByteArray oddName = "caf\xe9 \xff"; // Latin-1 bytes, not UTF-8
    const QByteArray oddFolder = QFile::encodeName(dir.path()) + '/' + oddName;
    ASSERT_EQ(::mkdir(oddFolder.constData(), 0755), 0);

    struct Case {
        const char* what;
        QList<QByteArray> args;
        QString stored;
    };
    const std::vector<Case> cases = {
        {"a folder and a file", {QFile::encodeName(path("tree")), QFile::encodeName(path("one.txt"))}, path("tree/;")},
        {"names relative to the working folder, in the order given; a missing one is passed over",
         {"other", "missing", "./tree/../tree/", "one.txt"},
         path("other/;") + path("tree/;")},
        // The settings file holds UTF-8 text, where each byte that is not UTF-8 reads as U+FFFD;
        // that the folder is listed at all shows the program found it by its own bytes.
        {"after --: a name that begins with - and one that is not UTF-8",
         {"--", "-dashed", oddName},
         path("-dashed/;") + dir.path() + QStringLiteral("/caf\uFFFD \uFFFD/;")},
        {"files only", {"one.txt"}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(settingsFile());
        start(c.args);
        ASSERT_TRUE(waitUntilStarted());
        signal(SIGTERM);
        ASSERT_TRUE(process.waitForFinished(-1));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(storedFolderList().toString().toStdString(), c.stored.toStdString());
    }
    ::rmdir(oddFolder.constData()); // a name QTemporaryDir cannot spell
}

TEST_F(WindowProgram, EachEndingSignalClosesAsTheCloseButtonDoes) {
    QDir().mkpath(path(QStringLiteral("tree")));
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        QFile::remove(settingsFile());
        start({"tree"});
        ASSERT_TRUE(waitUntilStarted());
        signal(number);
        ASSERT_TRUE(process.waitForFinished(-1));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(storedFolderList().toString().toStdString(), path("tree/;").toStdString());
    }
}

TEST_F(WindowProgram, ASecondSignalEndsTheProgramAtOnce) {
    QDir().mkpath(path(QStringLiteral("tree")));
    start({"tree"});
    ASSERT_TRUE(waitUntilStarted());
    // Both arrive before the window could act on the first.
    signal(SIGSTOP);
    signal(SIGTERM);
    signal(SIGHUP);
    signal(SIGCONT);
    ASSERT_TRUE(process.waitForFinished(-1));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(storedFolderList().isValid()); // no close ran
}

TEST_F(WindowProgram, AnUnknownOptionIsRefusedWithoutAWindow) {
    for (const QByteArray& option : {QByteArray("-x"), QByteArray("--frobnicate")}) {
        SCOPED_TRACE(option.constData());
        start({option, "tree"});
        ASSERT_TRUE(process.waitForFinished(-1));
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(process.readAllStandardError().startsWith(
            QByteArray("quillory: unknown option " + option + "\nusage: quillory --export ")));
        EXPECT_FALSE(QFile::exists(settingsFile()));
    }
}

} // namespace
