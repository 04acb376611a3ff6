#include "test_files.h"

#include <csignal>
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

namespace {

// The real window program, offscreen, started again and again with one home of its own.
struct WindowRestart : ::testing::Test {
    QTemporaryDir dir;
    QTemporaryDir home;

    QString folder(const QString& name) const {
        QDir().mkpath(dir.filePath(name));
        return dir.filePath(name);
    }
    QString settingsFile() const { return home.filePath(QStringLiteral("config/Halvorn/Halvorn.conf")); }
    std::string storedFolderList() const {
        return QSettings(settingsFile(), QSettings::IniFormat)
            .value(QStringLiteral("Quillory/ListView3"))
            .toString()
            .toStdString();
    }

    // Starts the window with `items`, waits until start-up has written the filter, and ends it as
    // a logout does (SIGTERM closes it through the close button's path).
    void runOnce(const QStringList& items) {
        // The filter written again is the sign that this start's start-up has run.
        {
            QSettings settings(settingsFile(), QSettings::IniFormat);
            settings.remove(QStringLiteral("Quillory/Text1"));
        }
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUILLORY_BINARY), items);
        ASSERT_TRUE(process.waitForStarted(-1));
        // Start-up has written the settings once the window is set up.
        while (!ReadTestFile(settingsFile()).contains("Text1=")) {
            ASSERT_FALSE(process.waitForFinished(0)) << "the program ended before its window was set up";
            QThread::msleep(50);
        }
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
        ASSERT_TRUE(process.waitForFinished(-1));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
};

TEST_F(WindowRestart, TheFolderListComesBackAndItemsOfTheNextStartFollowIt) {
    const QString a = folder(QStringLiteral("a"));
    const QString b = folder(QStringLiteral("b"));
    WriteTestFile(a + QStringLiteral("/one.txt"), "1");

    const std::string aStored = QString(a + u"/;").toStdString();
    const std::string bStored = QString(b + u"/;").toStdString();
    runOnce({a});
    EXPECT_EQ(storedFolderList(), aStored);

    runOnce({b});
    EXPECT_EQ(storedFolderList(), aStored + bStored);

    // A folder deleted between two starts stays in the list.
    ASSERT_TRUE(QDir(a).removeRecursively());
    runOnce({});
    EXPECT_EQ(storedFolderList(), aStored + bStored);
}

} // namespace
