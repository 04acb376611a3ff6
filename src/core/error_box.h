#pragma once

#include <functional>

#include <QString>

namespace quillory {

class Ui;
struct ErrorReport;

/// Location texts of the error box: "in " + project + build date + "." + object + "." + procedure + " ".
QString ErrorLocation(const QString& object, const QString& procedure,
                      const QString& project = QStringLiteral("Quillory"));

/// The error box's text, exactly: description, CR LF, location, "at line ", number, CR CR, request.
QString ApplicationErrorText(const QString& description, const QString& location, int line,
                             const QString& supportAddress);

/// Where failures are shown: the Ui, the box title and the address the box asks people to write to.
struct ErrorBox {
    Ui& ui;
    QString title;
    QString supportAddress;
    /// When set, a failure is handed here instead of shown: an export tells its caller.
    std::function<void(const ErrorReport&)> receiver = nullptr;

    /// Shows the warning box with one OK button and returns when it is dismissed.
    void show(const QString& location, int line, const QString& description) const;
};

void ShowApplicationError(const ErrorBox& box, const QString& location, int line, const QString& description);

} // namespace quillory
