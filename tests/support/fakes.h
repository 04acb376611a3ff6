#pragma once

#include "platform/app_error.h"
#include "platform/settings_store.h"
#include "platform/shell.h"

#include <map>
#include <vector>

#include <QStringList>

using namespace quillory;

/// Settings in a map; writes can be made to fail.
class FakeSettings : public SettingsStore {
public:
    QString read(const QString& key, const QString& defaultValue) override {
        auto it = values.find(key);
        return it == values.end() ? defaultValue : it->second;
    }
    void write(const QString& key, const QString& value) override {
        if (failWrites)
            throw AppError(QStringLiteral("The settings could not be saved"), 75);
        values[key] = value;
        writes.append(key);
    }
    bool has(const QString& key) const { return values.count(key) != 0; }

    std::map<QString, QString> values;
    QStringList writes;
    bool failWrites = false;
};

/// Records what the program asked the desktop to open; without a file manager, opens no folder.
class FakeShell : public Shell {
public:
    void openFolder(const QString& path) override {
        if (!fileManager)
            throw NoFileManager();
        openedFolders.append(path);
    }
    void openUrl(const QString& url) override { openedUrls.append(url); }

    QStringList openedFolders;
    QStringList openedUrls;
    bool fileManager = true;
};
