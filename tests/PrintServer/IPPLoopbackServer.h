#pragma once

// A test-only HTTP front for IPP queues on 127.0.0.1: one thread, one request per connection read with the
// server's own request parser, answered by the handler, then closed. Enough for ipptool and CUPS to talk to a
// queue without the application's server (which listens on every interface).

#include "PrintServer/HTTPRequest.h"
#include "PrintServer/HTTPResponse.h"
#include "PrintServer/IPPPrinter.h"

#include <QObject>
#include <QThread>
#include <qcoro/qcorotask.h>

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QTcpServer;

namespace quillop::test {

class IPPLoopbackServer {
public:
    using Handler = std::function<QCoro::Task<HTTPResponse>(HTTPRequest)>;

    explicit IPPLoopbackServer(Handler handler);
    ~IPPLoopbackServer();

    // The port it listens on; 0 when listening failed.
    quint16 port() const { return port_; }

private:
    void accept();

    Handler handler_;
    QThread thread_;
    QObject* context_ = nullptr;
    QTcpServer* listener_ = nullptr;
    quint16 port_ = 0;
    // Requests read and not yet answered.
    std::shared_ptr<std::atomic<int>> answering_ = std::make_shared<std::atomic<int>>(0);
};

// One queue of its own thread and clock, served on loopback; requests to other paths answer 404.
class ServedQueue {
public:
    explicit ServedQueue(std::shared_ptr<PrintBackend> backend);
    // Stops serving, then waits for the jobs still under way, so that none is left running as the test ends.
    ~ServedQueue();

    QString uri(const QString& path = "/ipp/print") const;
    quint16 port() const { return server_->port(); }
    const std::shared_ptr<IPPPrinter>& printer() const { return printer_; }

private:
    std::shared_ptr<IPPPrinter> printer_;
    std::unique_ptr<IPPLoopbackServer> server_;
};

} // namespace quillop::test
