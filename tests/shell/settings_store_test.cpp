#include "platform/app_error.h"
#include "platform/qsettings_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Gives the file's text, or an empty string when the file cannot be opened.
QString contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Checks QSettingsStore on an explicit file. Values sit under a "Quillory" group, an empty string
// stays empty across a reopen instead of turning into the default, and an unwritten key yields its
// default.
TEST(QSettingsStore, KeepsTextsUnderTheQuilloryGroupAndEmptyStaysEmpty) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Halvorn.conf"));
    {
        QSettingsStore store(ini);
        EXPECT_EQ(store.read(QStringLiteral("Text1"), QStringLiteral("*")), QStringLiteral("*"));
        // Stores an empty value, which must then read back as empty, not as "*".
        store.write(QStringLiteral("Text1"), QString());
        store.write(QStringLiteral("ListView3"), QStringLiteral("/a b/;/c/;"));
        EXPECT_EQ(store.read(QStringLiteral("Text1"), QStringLiteral("*")), QString());
    }
    const QString text = contents(ini);
    // By here the scoped store is destroyed and its values are expected to be on disk.
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Quillory]\n"))) << qPrintable(text);
    QSettingsStore again(ini);
    EXPECT_EQ(again.read(QStringLiteral("Text1"), QStringLiteral("*")), QString());
    EXPECT_EQ(again.read(QStringLiteral("ListView3"), QString()), QStringLiteral("/a b/;/c/;"));
    EXPECT_EQ(again.read(QStringLiteral("LastFolderDot"), QStringLiteral("none")), QStringLiteral("none"));
}

TEST(QSettingsStore, AWriteThatCannotReachTheDiskThrows) {
    QTemporaryDir dir;
    // A folder where the file should be: the store cannot be written.
    const QString ini = dir.filePath(QStringLiteral("blocked"));
    // "blocked" is made a folder, so the store's file path cannot be written.
    ASSERT_TRUE(QDir().mkpath(ini + QStringLiteral("/x")));
    QSettingsStore store(ini);
    // The write itself must throw AppError.
    EXPECT_THROW(store.write(QStringLiteral("Option"), QStringLiteral("2")), AppError);
}

} // namespace
