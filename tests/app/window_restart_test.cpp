#include "program_fixture.h"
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
struct WindowRestart : ProgramFixture {
    void SetUp() override { runTheWindowOffscreen(); }

    QString folder(const QString& name) const {
        QDir().mkpath(dir.filePath(name));
        return dir.filePath(name);
    }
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
        start(process, items);
        ASSERT_TRUE(waitUntilWindowSetUp(process)) << "the program ended before its window was set up";
        signal(process, SIGTERM);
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
