#include "app/close_signals.h"

#include "platform/unfinished_files.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace quillory {

namespace {

// A signal handler can reach only globals; these are its whole state.
volatile std::sig_atomic_t CloseSignalsSeen = 0;
volatile std::sig_atomic_t InterruptSeen = 0;
int PipeRead = -1;
int PipeWrite = -1;

const int CloseSignalNumbers[] = {SIGTERM, SIGINT, SIGHUP};

void install(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    // One handler at a time, and a blocked write or read goes on after it.
    sigemptyset(&action.sa_mask);
    for (const int s : CloseSignalNumbers)
        sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// Every signal whose default action ends the program, but for those that ask for a close.
const int EndingSignalNumbers[] = {SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1,
                                   SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
                                   SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

// The second signal ends the program at once: the new files of an export are removed, so the
// files they were to replace stay as they were, and the signal takes its default action.
void endNow(int signal) {
    RemoveUnfinishedFilesNow();
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    raise(signal);
}

extern "C" void onEndingSignal(int signal) {
    endNow(signal);
}

// Only where the signal would end the program as it stands: one ignored (SIGPIPE from a shell
// that ignores it) or handled already (a sanitizer's) is left alone.
void removeFilesOnEndingSignals() {
    const auto take = [](int signal) {
        struct sigaction current = {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            install(signal, &onEndingSignal);
    };
    for (const int s : EndingSignalNumbers)
        take(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        take(s);
}

extern "C" void onCloseSignal(int signal) {
    if (CloseSignalsSeen > 0) {
        endNow(signal);
        return;
    }
    CloseSignalsSeen = 1;
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(PipeWrite, &byte, 1);
    errno = savedErrno;
}

extern "C" void onInterrupt(int signal) {
    if (InterruptSeen != 0) {
        endNow(signal);
        return;
    }
    InterruptSeen = 1;
}

} // namespace

CloseSignals::CloseSignals() {
    removeFilesOnEndingSignals();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the default actions stay: a signal still ends the program
    PipeRead = fds[0];
    PipeWrite = fds[1];
    for (const int s : CloseSignalNumbers)
        install(s, &onCloseSignal);
}

CloseSignals::~CloseSignals() = default;

void CloseSignals::watch(std::function<void()> close) {
    if (PipeRead < 0)
        return;
    m_close = std::move(close);
    m_notifier = std::make_unique<QSocketNotifier>(PipeRead, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        while (::read(PipeRead, bytes, sizeof bytes) > 0) {
        }
        m_notifier->setEnabled(false);
        m_close();
    });
}

void WatchInterrupt() {
    for (const int s : CloseSignalNumbers)
        install(s, &onInterrupt);
    removeFilesOnEndingSignals();
}

bool Interrupted() {
    return InterruptSeen != 0;
}

} // namespace quillory
