#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace quillory {

/// Turns SIGTERM, SIGINT and SIGHUP into a close request, as the window's close button makes one,
/// so a logout or a Ctrl+C stores what a normal close stores. The handler only writes a byte to a
/// pipe; the event loop reads it. A second signal ends the program at once, removing the new file
/// of an export in progress.
class CloseSignals {
public:
    /// Installs the handlers. Signals that come before watch() wait in the pipe.
    CloseSignals();
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

    /// Calls `close` from the event loop once the first signal has come. Needs the application object.
    void watch(std::function<void()> close);

private:
    std::function<void()> m_close;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

/// The batch mode's Ctrl+C: SIGINT, SIGTERM and SIGHUP only raise a flag, which the export reads
/// between entries and between the pieces of a long one; a second one ends the program at once.
/// Every other signal that would end the program (a closed pipe, a quit, a crash) removes the new
/// files of the export first, as CloseSignals does in the window.
void WatchInterrupt();
bool Interrupted();

} // namespace quillory
