#include "Quillop/Shell/UnixSignals.h"

#include <csignal>
#include <system_error>

#include <pthread.h>

namespace quillop {

namespace {
sigset_t terminationSignals() {
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGHUP);
    return mask;
}
} // namespace

void UnixSignals::blockTerminationSignals() {
    sigset_t mask = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
}

UnixSignals::UnixSignals(QObject* parent) : QObject(parent) {
    blockTerminationSignals();
}

void UnixSignals::start() {
    if (waiter_.joinable()) return;
    // The signals stay blocked everywhere and are taken by a thread of their own, which needs no descriptor (a
    // signalfd would take one, and the process may have none to spare).
    try {
        waiter_ = std::thread([this] { waitForSignals(); });
    } catch (const std::system_error&) {
        // No thread to be had: the signals are let through to this thread (every other one blocks them), so that
        // one still ends the process, if not through the event loop.
        sigset_t mask = terminationSignals();
        pthread_sigmask(SIG_UNBLOCK, &mask, nullptr);
    }
}

UnixSignals::~UnixSignals() {
    if (!waiter_.joinable()) return;
    // The waiting thread takes this one as the word to end.
    ending_ = true;
    pthread_kill(waiter_.native_handle(), SIGTERM);
    waiter_.join();
}

void UnixSignals::waitForSignals() {
    pthread_setname_np(pthread_self(), "Quillop.signals");
    const sigset_t mask = terminationSignals();
    while (true) {
        siginfo_t info{};
        const int signalNumber = sigwaitinfo(&mask, &info);
        if (ending_) return;
        if (signalNumber >= 0) emit terminationRequested(signalNumber);
    }
}

} // namespace quillop
