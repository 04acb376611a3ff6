#pragma once

#include "platform/settings_store.h"

#include <memory>

#include <QSettings>

namespace quillory {

/// The settings in the platform's per-user store: on Linux ~/.config/Halvorn/Halvorn.conf,
/// section [Quillory].
class QSettingsStore : public SettingsStore {
public:
    QSettingsStore();
    /// A store in the given INI file, for tests.
    explicit QSettingsStore(const QString& iniPath);

    QString read(const QString& key, const QString& defaultValue) override;
    void write(const QString& key, const QString& value) override;
    QString fileName() const { return m_settings->fileName(); }

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace quillory
