#include "platform/git_ownership.h"

#include "platform/file_names.h"

#include <git2.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStringList>

namespace quillory {

namespace {

/// Git's reading of a yes/no environment variable; `fallback` when it is not set.
bool envFlag(const char* name, bool fallback) {
    const QByteArray value = qgetenv(name).trimmed().toLower();
    if (!qEnvironmentVariableIsSet(name))
        return fallback;
    return value == "1" || value == "true" || value == "yes" || value == "on";
}

bool ownedByCurrentUser(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return false;
    uid_t euid = ::geteuid();
    if (euid == 0) {
        if (st.st_uid == 0)
            return true;
        // Root acting for a user through sudo reads that user's repositories.
        bool ok = false;
        const qulonglong sudo = qgetenv("SUDO_UID").toULongLong(&ok);
        if (ok)
            euid = static_cast<uid_t>(sudo);
    }
    return st.st_uid == euid;
}

/// The configuration files Git reads safe.directory from, in its order: system, then global.
QStringList protectedConfigFiles() {
    QStringList files;
    if (!envFlag("GIT_CONFIG_NOSYSTEM", false)) {
        const QByteArray system = qgetenv("GIT_CONFIG_SYSTEM");
        files << (system.isEmpty() ? QStringLiteral("/etc/gitconfig") : DecodeFileName(system));
    }
    if (qEnvironmentVariableIsSet("GIT_CONFIG_GLOBAL")) {
        files << DecodeFileName(qgetenv("GIT_CONFIG_GLOBAL"));
        return files;
    }
    const QString home = DecodeFileName(qgetenv("HOME"));
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    files << (xdg.isEmpty() ? home + QStringLiteral("/.config/git/config")
                            : DecodeFileName(xdg) + QStringLiteral("/git/config"));
    if (!home.isEmpty())
        files << home + QStringLiteral("/.gitconfig");
    return files;
}

/// A path value of Git's configuration with a leading "~/" or "~user/" made a home folder.
QString configPath(const QString& value) {
    if (!value.startsWith(u'~'))
        return value;
    const qsizetype slash = value.indexOf(u'/');
    const QString user = value.mid(1, slash < 0 ? -1 : slash - 1);
    const QString rest = slash < 0 ? QString() : value.mid(slash);
    if (user.isEmpty())
        return DecodeFileName(qgetenv("HOME")) + rest;
    const passwd* entry = ::getpwnam(EncodeFileName(user).constData());
    return entry != nullptr ? DecodeFileName(QByteArray(entry->pw_dir)) + rest : value;
}

struct SafeDirectories {
    QString top;
    bool safe = false;
    void take(const char* rawValue) {
        const QString value = rawValue != nullptr ? DecodeFileName(QByteArray(rawValue)) : QString();
        if (value.isEmpty())
            safe = false; // an empty value clears the list so far
        else if (value == QStringLiteral("*"))
            safe = true;
        else if (configPath(value) == top)
            safe = true;
    }
};

bool isSafeDirectory(const QString& top) {
    SafeDirectories found{top};
    for (const QString& file : protectedConfigFiles()) {
        const QByteArray raw = EncodeFileName(file);
        if (::access(raw.constData(), R_OK) != 0)
            continue;
        git_config* config = nullptr;
        if (git_config_open_ondisk(&config, raw.constData()) != 0)
            continue;
        git_config_get_multivar_foreach(
            config, "safe.directory", nullptr,
            [](const git_config_entry* entry, void* payload) {
                static_cast<SafeDirectories*>(payload)->take(entry->value);
                return 0;
            },
            &found);
        git_config_free(config);
    }
    // Settings given on Git's command line reach it through the environment.
    bool counted = false;
    const int count = qEnvironmentVariableIntValue("GIT_CONFIG_COUNT", &counted);
    for (int i = 0; counted && i < count; ++i) {
        const QByteArray key = qgetenv(QByteArray("GIT_CONFIG_KEY_" + QByteArray::number(i)).constData());
        if (key.toLower() == "safe.directory")
            found.take(qgetenv(QByteArray("GIT_CONFIG_VALUE_" + QByteArray::number(i)).constData()).constData());
    }
    return found.safe;
}

} // namespace

/// Why Git refuses the repository for its owner, or empty when it reads it.
QString GitOwnershipRefusal(const QString& top, const QString& gitdir, const QString& gitfile) {
    const bool mine = (gitfile.isEmpty() || ownedByCurrentUser(EncodeFileName(gitfile))) &&
                      ownedByCurrentUser(EncodeFileName(top)) && ownedByCurrentUser(EncodeFileName(gitdir));
    if (mine || isSafeDirectory(top))
        return {};
    return QStringLiteral("detected dubious ownership in repository at '%1' (another user owns it; "
                          "\"git config --global --add safe.directory %1\" takes it as safe)")
        .arg(top);
}

} // namespace quillory
