/*
 * Tests QSettingsStore against real files. Values written under a "Quillory" group survive into a
 * second store on the same file. An empty string reads back as empty rather than as the default. A
 * write to a path taken by a folder throws AppError. The default-constructed store writes
 * Halvorn.conf under XDG_CONFIG_HOME, or under $HOME/.config when that variable is unset.
 */
#include "platform/app_error.h"
#include "platform/qsettings_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using namespace quillory;

namespace {

// Gives the file's text decoded as UTF-8, or an empty string when it cannot be opened, so a
// missing file never matches a non-empty expected text.
QString contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(QSettingsStore, KeepsTextsUnderTheQuilloryGroupAndEmptyStaysEmpty) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Halvorn.conf"));
    {
        QSettingsStore store(ini);
        // Nothing has been written yet, so read falls back to the given default "*".
        EXPECT_EQ(store.read(QStringLiteral("Text1"), QStringLiteral("*")), QStringLiteral("*"));
        // Stores an empty value, and the read below shows it is kept as a present empty string
        // instead of being taken as absent.
        store.write(QStringLiteral("Text1"), QString());
        store.write(QStringLiteral("ListView3"), QStringLiteral("/a b/;/c/;"));
        EXPECT_EQ(store.read(QStringLiteral("Text1"), QStringLiteral("*")), QString());
    }
    // The scoped store above is gone by here, and the checks rely on its values having reached the
    // file.
    const QString text = contents(ini);
    // The group header must be the very first line, with no other section ahead of it.
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Quillory]\n"))) << qPrintable(text);
    // A fresh store on the same file sees only what is on disk, so these reads prove the values
    // persisted.
    QSettingsStore again(ini);
    EXPECT_EQ(again.read(QStringLiteral("Text1"), QStringLiteral("*")), QString());
    EXPECT_EQ(again.read(QStringLiteral("ListView3"), QString()), QStringLiteral("/a b/;/c/;"));
    // A key never written returns the caller's default.
    EXPECT_EQ(again.read(QStringLiteral("LastFolderDot"), QStringLiteral("none")), QStringLiteral("none"));
}

TEST(QSettingsStore, AWriteThatCannotReachTheDiskThrows) {
    QTemporaryDir dir;
    // A folder where the file should be: the store cannot be written.
    const QString ini = dir.filePath(QStringLiteral("blocked"));
    // Creating "blocked/x" makes "blocked" itself a folder, so no settings file can be written at
    // that path.
    ASSERT_TRUE(QDir().mkpath(ini + QStringLiteral("/x")));
    QSettingsStore store(ini);
    // The failure must surface at the write itself as an AppError.
    EXPECT_THROW(store.write(QStringLiteral("Option"), QStringLiteral("2")), AppError);
}

// The store as the program makes it writes where a person's desktop keeps settings. QSettings fixes
// that folder once per process, so the store is written from a child run of this test program.
TEST(QSettingsStore, TheProgramsStoreIsHalvornConfUnderTheUsersConfigFolder) {
    // In the child run only this branch executes. If the write throws, the child fails and exits
    // non-zero, which the parent reports.
    if (qEnvironmentVariableIsSet("QUILLORY_STORE_CHILD")) {
        QSettingsStore().write(QStringLiteral("Text1"), QStringLiteral("txt"));
        return;
    }
    struct Case {
        bool xdgSet;
        QString file; // under the temporary home
    };
    // One case points XDG_CONFIG_HOME into the temporary home; the other removes it, so the store
    // must fall back to $HOME/.config.
    for (const Case& c : {Case{true, "xdg/Halvorn/Halvorn.conf"}, Case{false, ".config/Halvorn/Halvorn.conf"}}) {
        QTemporaryDir home;
        // Starts from the full parent environment and changes only the marker, HOME and
        // XDG_CONFIG_HOME.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUILLORY_STORE_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("HOME"), home.path());
        if (c.xdgSet)
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("xdg")));
        else
            env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        QProcess child;
        child.setProcessEnvironment(env);
        // The child is this same binary, filtered to this one test, so it enters the marker branch
        // above.
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=QSettingsStore.TheProgramsStoreIsHalvornConfUnderTheUsersConfigFolder")});
        // A timeout of -1 waits for as long as the child runs.
        ASSERT_TRUE(child.waitForFinished(-1));
        // On a non-zero exit, prints what the child wrote to its standard output.
        ASSERT_EQ(child.exitCode(), 0) << child.readAll().constData();
        // The file must hold exactly the group header and the one key, with nothing else.
        EXPECT_EQ(contents(home.filePath(c.file)), QStringLiteral("[Quillory]\nText1=txt\n")) << qPrintable(c.file);
    }
}

} // namespace
