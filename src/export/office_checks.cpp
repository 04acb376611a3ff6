/*
 * Runs the checks made before an Office save dialog: whether the application can start, and
 * whether one already running should stop the export. A std::exception thrown by a check counts as
 * a failed start or as not running.
 */
#include "export/office_checks.h"

#include "platform/ui.h"

#include <exception>

namespace quillory {

bool OfficeApplicationStarts(Workspace& ws, const std::function<bool()>& create, const QString& failure) {
    bool started = false;
    try {
        started = create();
    } catch (const std::exception&) {
        started = false;
    }
    // A false return and a throw both end here with the same failure box.
    if (!started)
        ws.ui.messageBox(failure, ws.appTitle, Ui::Buttons::Ok, Ui::Icon::None);
    return started;
}

bool OfficeApplicationRuns(const std::function<bool()>& running) {
    try {
        return running();
    } catch (const std::exception&) {
        return false;
    }
}

bool OfficeApplicationRunningStops(Workspace& ws, const std::function<bool()>& running, const QString& question) {
    if (!OfficeApplicationRuns(running))
        return false;
    // Only a Yes answer lets the export go on; any other answer stops it.
    return ws.ui.messageBox(question, ws.appTitle, Ui::Buttons::YesNo, Ui::Icon::None) != Ui::Answer::Yes;
}

} // namespace quillory
