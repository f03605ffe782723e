#include "Quillop/Shell/UnixSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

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
    // The signals stay blocked and arrive only through the descriptor, on the main thread's event loop.
    blockTerminationSignals();
    sigset_t mask = terminationSignals();
    fd_ = signalfd(-1, &mask, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd_ < 0) return;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        signalfd_siginfo info{};
        while (read(fd_, &info, sizeof info) == ssize_t(sizeof info)) emit terminationRequested(int(info.ssi_signo));
    });
}

UnixSignals::~UnixSignals() {
    if (fd_ >= 0) close(fd_);
}

} // namespace quillop
