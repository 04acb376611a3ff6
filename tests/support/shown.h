#pragma once

#include <string>

#include <QString>

/// A text as a failure message shows it.
inline std::string Shown(const QString& text) {
    return text.toStdString();
}
