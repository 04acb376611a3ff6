#pragma once

#include "core/error_box.h"
#include "platform/app_error.h"

#include <exception>
#include <utility>

#include <QString>

namespace quillory {

/// The statement-numbered trap of a procedure. Each statement runs on its own: a failure shows the
/// error box with the procedure's location and the last number reached, and the procedure goes on
/// with its next statement. A numbered condition that fails counts as met.
///
///     Trap trap(box, ErrorLocation("Form1", "Form_Load"));
///     trap(100, [&] { applySkin(); });
///     if (trap.when(102, [&] { return fs.isFolder(p); })) { ... }
class Trap {
public:
    Trap(ErrorBox box, QString location) : m_box(std::move(box)), m_location(std::move(location)) {}

    /// Runs the statement numbered `line`.
    template <class Statement> void operator()(int line, Statement&& statement) {
        m_line = line;
        guard(std::forward<Statement>(statement));
    }

    /// Runs a statement that has no number of its own; it counts under the last number reached.
    template <class Statement> void more(Statement&& statement) { guard(std::forward<Statement>(statement)); }

    /// Evaluates the condition numbered `line`; a failing test counts as met.
    template <class Condition> bool when(int line, Condition&& condition) {
        m_line = line;
        bool met = true;
        guard([&] { met = static_cast<bool>(condition()); });
        return met;
    }

    /// Runs a statement that yields a value; on failure `fallback` is kept, as a failed
    /// assignment leaves its target unchanged.
    template <class T, class Statement> T value(int line, T fallback, Statement&& statement) {
        m_line = line;
        guard([&] { fallback = statement(); });
        return fallback;
    }

    int line() const { return m_line; }
    /// How many statements failed and showed the error box.
    int failures() const { return m_failures; }
    const QString& location() const { return m_location; }
    const ErrorBox& box() const { return m_box; }

private:
    template <class Statement> void guard(Statement&& statement) {
        try {
            statement();
        } catch (const AppError& e) {
            ++m_failures;
            m_box.show(m_location, m_line, e.description());
        } catch (const std::exception& e) {
            ++m_failures;
            m_box.show(m_location, m_line, QString::fromLocal8Bit(e.what()));
        }
    }

    ErrorBox m_box;
    QString m_location;
    int m_line = 0;
    int m_failures = 0;
};

} // namespace quillory
