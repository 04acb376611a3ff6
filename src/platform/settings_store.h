#pragma once

#include <QString>

namespace quillory {

/// The per-user settings store, application key "Halvorn", section "Quillory". All values are texts.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    /// The stored text, or `defaultValue` when the key is absent. A stored empty text stays empty.
    virtual QString read(const QString& key, const QString& defaultValue) = 0;
    /// Creates or replaces the value; throws AppError when the store cannot be written.
    virtual void write(const QString& key, const QString& value) = 0;
};

} // namespace quillory
