#pragma once

#include "PrintServer/HTTPPoller.h"

#include <QTcpServer>

#include <functional>
#include <string>

namespace quillop {

// The server's TCP listener. Qt binds and listens; the listener then takes its connections itself, all that are
// waiting at each turn, each already non-blocking and with its client's address in the same system call, and
// hands over the socket descriptor as it is, since the connections work on the descriptor rather than through
// QTcpSocket.
class HTTPListener final : public QTcpServer, private HTTPPoller::Watcher {
public:
    using QTcpServer::QTcpServer;

    // Takes the connections from now on, watching through `poller`; false when the system refused.
    bool startAccepting(HTTPPoller& poller);

    // A new connection: its descriptor, which the callee owns, and its client's address.
    std::function<void(int descriptor, std::string peer)> onConnection;
    // Taking connections failed for good (out of descriptors or memory); the listener takes no more.
    std::function<void(std::string text)> onFailed;

private:
    void ready(bool readable, bool writable) override;

    HTTPPoller* poller_ = nullptr;
};

} // namespace quillop
