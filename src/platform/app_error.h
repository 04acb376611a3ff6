#pragma once

#include <stdexcept>

#include <QString>

/// A run-time failure as the error box shows it: the platform's description and, where the
/// platform has one, its error number (70 permission denied, 76 path not found, ...).
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& description, int number = 0)
        : std::runtime_error(description.toStdString()), m_description(description), m_number(number) {}

    const QString& description() const { return m_description; }
    int number() const { return m_number; }

    static constexpr int PermissionDenied = 70;
    static constexpr int PathNotFound = 76;

private:
    QString m_description;
    int m_number;
};
