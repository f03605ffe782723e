#include "PrintServer/HTTPListener.h"

#include <QHostAddress>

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

} // namespace

bool HTTPListener::startAccepting(HTTPPoller& poller) {
    // Qt's own notifier of the listening socket stays off: the connections are taken here.
    pauseAccepting();
    poller_ = &poller;
    return poller.watch(int(socketDescriptor()), this, {}, {true, false});
}

void HTTPListener::ready(bool readable, bool) {
    if (!readable || !isListening()) return;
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
            if (error == EAGAIN || error == EWOULDBLOCK) return;
            if (passes(error)) continue;
            // Out of descriptors or memory: the listener would be woken over and over for a connection it cannot
            // take.
            poller_->watch(listening, this, {true, false}, {});
            // A copy: the callee may drop the listener's callbacks.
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
