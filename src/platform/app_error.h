#pragma once

#include <stdexcept>

#include <QString>

namespace quillory {

/// What a file operation was doing when it failed: a missing path reads as "File not found" when
/// reading, "Path not found" otherwise, as the error box has always put it.
enum class FileAccess { Look, Read, Write };

/// A run-time failure as the error box shows it: the platform's description and, where the
/// platform has one, its error number (70 permission denied, 76 path not found, ...).
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& description, int number = 0)
        : std::runtime_error(description.toStdString()), m_description(description), m_number(number) {}

    /// The failure of a system call on a file, by its errno value, with the program's number and
    /// description. `path`, when given, is named in the description of a failure without a number
    /// of its own.
    static AppError fromErrno(int errnoValue, FileAccess access, const QString& path = {});

    const QString& description() const { return m_description; }
    int number() const { return m_number; }

    // The error numbers the program reports.
    static constexpr int InvalidCall = 5; // also a vanished office object
    static constexpr int DivisionByZero = 11;
    static constexpr int TypeMismatch = 13;
    static constexpr int FileNotFound = 53;
    static constexpr int DiskFull = 61;
    static constexpr int PermissionDenied = 70;
    static constexpr int PathFileAccess = 75; // any other file failure
    static constexpr int PathNotFound = 76;
    static constexpr int ObjectNotSet = 91;       // a document or sheet that was never made
    static constexpr int ServerUnavailable = 462; // an office application that went away
    static constexpr int InvalidPicture = 481;
    static constexpr int PrinterError = 482;        // a PDF or print that could not be made
    static constexpr int ApplicationDefined = 1004; // a spreadsheet's own failures
    static constexpr int IndexOutOfBounds = 35600;  // a list position that does not exist

private:
    QString m_description;
    int m_number;
};

} // namespace quillory
