#include "platform/desktop_shell.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace quillory;

namespace {

// Stand-ins for xdg-open and xdg-mime in a folder that is all of PATH. Each writes its arguments,
// NUL-terminated, to a file beside it; xdg-mime then answers what the case says.
struct FakeXdgUtils {
    QTemporaryDir dir;
    QByteArray savedPath = qgetenv("PATH");

    FakeXdgUtils() { qputenv("PATH", QFile::encodeName(dir.path())); }
    ~FakeXdgUtils() { qputenv("PATH", savedPath); }

    void install(const QString& name, const QByteArray& then) {
        QFile script(dir.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Written aside and moved into place, so a reader never sees half of it.
        script.write("#!/bin/sh\nprintf '%s\\0' \"$@\" >\"$0.part\" && /bin/mv \"$0.part\" \"$0.args\"\n" + then);
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    /// The arguments a stand-in was started with, waiting up to `waitMs` for it to run (-1: until it
    /// runs); nothing when it did not run. A limit is only for a run that must not come: no event
    /// tells that a program was never started.
    std::optional<QStringList> arguments(const QString& name, int waitMs) const {
        const QString path = dir.filePath(name + QStringLiteral(".args"));
        const QDeadlineTimer deadline(waitMs); // negative: never expires
        while (!QFile::exists(path) && !deadline.hasExpired())
            QThread::msleep(10);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QStringList list = QString::fromUtf8(file.readAll()).split(QChar(u'\0'));
        list.removeLast(); // after the last terminator
        return list;
    }
};

struct Desktop {
    const char* what;
    bool xdgOpen;
    std::optional<QByteArray> xdgMime; // its script after recording; none: not installed
    bool opens;
};

void PrintTo(const Desktop& d, std::ostream* os) {
    *os << d.what;
}

class DesktopShellFolders : public ::testing::TestWithParam<Desktop> {};

TEST_P(DesktopShellFolders, OpensWithXdgOpenOnlyWhenAnotherProgramOpensFolders) {
    const Desktop& d = GetParam();
    FakeXdgUtils xdg;
    if (d.xdgOpen)
        xdg.install(QStringLiteral("xdg-open"), {});
    if (d.xdgMime)
        xdg.install(QStringLiteral("xdg-mime"), *d.xdgMime);
    // Nothing in it may reach a shell or be split.
    const QString folder = xdg.dir.filePath(QStringLiteral("Sam ples 'a' \"b\" $(touch c); d*/"));

    DesktopShell shell;
    if (d.opens) {
        EXPECT_NO_THROW(shell.openFolder(folder));
        EXPECT_EQ(xdg.arguments(QStringLiteral("xdg-open"), -1), QStringList({folder}));
    } else {
        EXPECT_THROW(shell.openFolder(folder), NoFileManager);
        EXPECT_EQ(xdg.arguments(QStringLiteral("xdg-open"), 300), std::nullopt);
    }
    if (d.xdgOpen && d.xdgMime) {
        EXPECT_EQ(xdg.arguments(QStringLiteral("xdg-mime"), 0),
                  QStringList({QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    DesktopShell, DesktopShellFolders,
    ::testing::Values(Desktop{"AFileManagerIsTheDefault", true, "echo org.gnome.Nautilus.desktop\n", true},
                      Desktop{"NoProgramIsSetUpForFolders", true, "", false},
                      Desktop{"ThisProgramIsTheDefault", true, "echo example.quillory.Quillory.desktop\n", false},
                      Desktop{"NoXdgOpen", false, "echo org.gnome.Nautilus.desktop\n", false},
                      // Where the default cannot be learnt, xdg-open is left to find a program.
                      Desktop{"NoXdgMime", true, std::nullopt, true}, Desktop{"XdgMimeFails", true, "exit 4\n", true}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
