#pragma once

#include "platform/settings_store.h"

#include <map>

namespace quillory {

/// Settings that live only as long as the process: the batch mode and the benchmarks must neither
/// read nor change the user's store.
class MemorySettingsStore : public SettingsStore {
public:
    QString read(const QString& key, const QString& defaultValue) override {
        const auto it = m_values.find(key);
        return it == m_values.end() ? defaultValue : it->second;
    }
    void write(const QString& key, const QString& value) override { m_values[key] = value; }

private:
    std::map<QString, QString> m_values;
};

} // namespace quillory
