#pragma once

#include <QTcpServer>

#include <functional>

namespace quillop {

// The server's TCP listener. It hands over each accepted socket descriptor as it is, since the connections
// work on the descriptor rather than through QTcpSocket.
class HTTPListener final : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

    std::function<void(qintptr)> onDescriptor;

protected:
    void incomingConnection(qintptr descriptor) override;
};

} // namespace quillop
