#include "PrintServer/HTTPListener.h"

#include <QHostAddress>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace quillop {

namespace {

constexpr int perTurn = 32;

// The client's address in its plain form: an IPv4 client of a dual-stack socket as IPv4.
std::string peerAddress(const sockaddr_storage& address) {
    QHostAddress host(reinterpret_cast<const sockaddr*>(&address));
    bool mapped = false;
    const quint32 v4 = host.toIPv4Address(&mapped);
    if (mapped) host = QHostAddress(v4);
    return host.toString().toStdString();
}

// Errors of one connection that went away before it was taken, or of the network: the next may do.
bool passes(int error) {
    switch (error) {
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case EPERM:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
        return true;
    default:
        return false;
    }
}

// The process or the system is out of descriptors, or the kernel out of memory: a state that passes as
// connections and files close.
bool lacksResources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

} // namespace

HTTPListener::~HTTPListener() {
    resumeTimer_.cancel();
}

bool HTTPListener::startAccepting(HTTPPoller& poller, Clock& clock) {
    // Qt's own notifier of the listening socket stays off: the connections are taken here.
    pauseAccepting();
    poller_ = &poller;
    clock_ = &clock;
    return watchSocket(true);
}

bool HTTPListener::watchSocket(bool watch) {
    if (watch == watched_) return true;
    const HTTPPoller::Interest reading{true, false, false};
    const bool done = poller_->watch(int(socketDescriptor()), this, watch ? HTTPPoller::Interest{} : reading,
                                     watch ? reading : HTTPPoller::Interest{});
    if (done) watched_ = watch;
    return done;
}

void HTTPListener::shut() {
    resumeTimer_.cancel();
    paused_ = false;
    if (poller_ && isListening()) watchSocket(false);
    watched_ = false;
    close();
}

void HTTPListener::pause(int error) {
    // Watched on, the listener would be woken over and over for a connection it cannot take.
    watchSocket(false);
    paused_ = true;
    pause_ = pause_ == Duration{} ? firstPause : std::min(2 * pause_, longestPause);
    resumeTimer_.cancel();
    resumeTimer_ = clock_->callAfter(pause_, [this] { resume(); });
    if (short_) return;
    short_ = true;
    // A copy: the callee may drop the listener's callbacks.
    const auto onShortNow = onShort;
    if (onShortNow) onShortNow(std::strerror(error));
}

void HTTPListener::resume() {
    if (!paused_ || !isListening()) return;
    paused_ = false;
    resumeTimer_.cancel();
    // Level-triggered: connections waiting in the kernel's queue are reported at once.
    if (!watchSocket(true)) pause(ENOMEM);
}

void HTTPListener::resourcesFreed() {
    resume();
}

void HTTPListener::ready(bool readable, bool, bool) {
    if (!readable || !isListening() || paused_) return;
    const int listening = int(socketDescriptor());
    // A bounded number a turn, then back to the event loop: connections answered as they are taken free their
    // clients to connect again at once, and the listener would otherwise never stop taking new ones while the
    // connections it has wait to be closed.
    for (int taken = 0; taken < perTurn; ++taken) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int descriptor =
            ::accept4(listening, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor < 0) {
            const int error = errno;
            if (error == EAGAIN || error == EWOULDBLOCK) {
                // The system gives a descriptor before it looks for a connection: with none left, it fails even
                // when none is waiting. Only finding none waiting shows that the spell is over.
                short_ = false;
                pause_ = Duration{};
                return;
            }
            if (passes(error)) continue;
            if (lacksResources(error)) {
                pause(error);
                return;
            }
            // Anything else means the listening socket itself is broken, which no pause mends.
            watchSocket(false);
            const auto failed = onFailed;
            if (failed) failed(std::strerror(error));
            return;
        }
        if (onConnection) {
            onConnection(descriptor, peerAddress(address));
        } else {
            ::close(descriptor);
        }
        // The callee may have closed the listener.
        if (!isListening()) return;
    }
}

} // namespace quillop
