#include "platform/desktop_shell.h"

#include <optional>

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace quillory {

namespace {

// The package's desktop entry. Should a desktop still name it for folders (an older package declared
// them), xdg-open would start a second window instead of a file manager.
const QString OwnDesktopEntry = QStringLiteral("example.quillory.Quillory.desktop");

// A shell script that reads a few files; long past this, it is hung and the folder is opened anyway.
constexpr int QueryTimeoutMs = 5000;

// The desktop entry xdg-mime names as the default program for folders (empty when none is set up),
// or nothing when it could not be asked.
std::optional<QString> defaultFolderProgram() {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return std::nullopt;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")});
    if (!query.waitForFinished(QueryTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return std::nullopt;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

} // namespace

void DesktopShell::openFolder(const QString& path) {
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        throw NoFileManager();
    // Where it cannot be told, xdg-open is left to find one.
    const std::optional<QString> program = defaultFolderProgram();
    if (program && (program->isEmpty() || *program == OwnDesktopEntry))
        throw NoFileManager();
    if (!QProcess::startDetached(xdgOpen, {path}))
        throw NoFileManager();
}

void DesktopShell::openUrl(const QString& url) {
    QDesktopServices::openUrl(QUrl(url));
}

} // namespace quillory
