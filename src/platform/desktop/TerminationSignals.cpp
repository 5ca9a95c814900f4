/*
 * The signal handler writes the signal's number as one byte into a pipe; the notifier then wakes
 * the event loop, where `drain` reads it and calls `onSignal_`. The descriptors are globals
 * because a handler receives no object, and they also mark whether an instance is installed.
 */
#include "platform/desktop/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace quill {

namespace {

int pipeFds[2] = {-1, -1};
constexpr int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onTerminationSignal(int signal) {
    // The write may change errno while the interrupted code is about to read it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // Only async-signal-safe work here; a full pipe just drops the byte, one is enough.
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    // A second instance gets no notifier, so its destructor leaves the first one's handlers and
    // pipe alone.
    if (pipeFds[0] >= 0) return;
    // Non-blocking, so a full pipe cannot stall the handler and the read loop in `drain` ends once
    // the pipe is empty.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeFds[0] = pipeFds[1] = -1;
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::drain);
    for (int s : handledSignals) {
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(s, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_) return;
    // Handlers are reset before the pipe closes, so that none writes to a closed or reused
    // descriptor.
    for (int s : handledSignals) ::signal(s, SIG_DFL);
    notifier_.reset();
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

void TerminationSignals::drain() {
    unsigned char buffer[64];
    int last = 0;
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) last = buffer[n - 1];
    // Signals that arrived together make one call, with the last number read; 0 means nothing was
    // read.
    if (last && onSignal_) onSignal_(last);
}

}  // namespace quill
