/*
 * Keeps string settings under one fixed section of a QSettings store, either the per-user native
 * store or a given INI file. Each write is saved at once, and a failed save becomes an AppError.
 */
#include "platform/qsettings_store.h"

#include "platform/app_error.h"

namespace quillory {

namespace {
const QString Section = QStringLiteral("Quillory");
}

QSettingsStore::QSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Halvorn"),
                                             QStringLiteral("Halvorn"))) {}

QSettingsStore::QSettingsStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

QString QSettingsStore::read(const QString& key, const QString& defaultValue) {
    const QVariant value = m_settings->value(Section + u'/' + key);
    // A missing key gives an invalid value and so the default, while a stored empty string comes
    // back empty.
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

void QSettingsStore::write(const QString& key, const QString& value) {
    m_settings->setValue(Section + u'/' + key, value);
    // Saving now lets the status check below report this write's failure to the caller.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw AppError(QStringLiteral("The settings could not be saved to ") + m_settings->fileName(),
                       AppError::PathFileAccess);
}

} // namespace quillory
