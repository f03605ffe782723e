#pragma once

#include "PrintServer/HTTPMemoryBudget.h"
#include "PrintServer/HTTPServer.h"

#include <QObject>
#include <QThread>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quillop {

class HTTPListener;
class HTTPPoller;

// The working half of an HTTPServer: its serial queue (a thread and a context object on it) with the listener
// and the connections, and the thread on which request handlers start. Shared by the server object, by each
// request under way, and by itself while it has connections, so that every connection ends properly even when
// the server object is gone. The last holder retires it through the main thread. Its threads are the process's
// serving threads (ServerThreads), or the creating thread's.
class HTTPServerQueue final : public std::enable_shared_from_this<HTTPServerQueue> {
public:
    static std::shared_ptr<HTTPServerQueue> create(int port, HTTPServer::StateCallback onStateChange,
                                                   HTTPServer::Handler handler, HTTPServerOptions options);

    // Runs `work` on the queue later, in order.
    void post(std::function<void()> work);
    // Runs `work` on the queue and returns when it has run.
    void postAndWait(std::function<void()> work);

    // On the queue:
    void start();
    void stop(std::function<void()> whenClosed);
    // Closes the listener without a report.
    void closeListener();

    // Frees everything at once. Only for the last holder, off the queue.
    void tearDown();

    const HTTPServer::Handler& handler() const { return handler_; }
    QObject* context() const { return context_; }

private:
    HTTPServerQueue(int port, HTTPServer::StateCallback onStateChange, HTTPServer::Handler handler,
                    HTTPServerOptions options);
    static void retire(HTTPServerQueue* queue);

    void report(const HTTPServerState& state);
    void listenerFailed(const std::string& text);
    void listenerShort(const std::string& text);
    void accept(int descriptor, std::string peer);
    // Makes room, where the bounds call for it, for a new connection from `peer`; false when none can be made.
    bool makeRoom(const std::string& peer);
    // Ends a connection of the addresses `peers` to make room for a new one; false when none of theirs can go.
    bool shed(const std::vector<const std::string*>& peers);
    void readingEnded(HTTPConnection* connection);
    HTTPConnection::Room reserve(HTTPConnection* connection, std::size_t bytes, std::size_t most);
    // Tells the bodies that waited for memory what has become of their claims.
    void serveWaiting();
    void dispatch(HTTPConnection* connection, HTTPRequest request);
    // The handler of the request whose body is `body` has ended, and the body is gone with it.
    void handled(std::uint64_t body);
    // The body is gone: its memory is free (the handler may have given it back before its end).
    void bodyGone(std::uint64_t body);
    void closed(HTTPConnection* connection);

    int port_;
    HTTPServer::StateCallback onStateChange_;
    HTTPServer::Handler handler_;
    HTTPServerOptions options_;
    Clock& clock_;

    QThread* queueThread_ = nullptr;
    QThread* handlerThread_ = nullptr;
    QObject* context_ = nullptr;
    QObject* handlerContext_ = nullptr;
    bool tornDown_ = false;

    // Queue state, touched only on the queue.
    HTTPListener* listener_ = nullptr;
    HTTPPoller* poller_ = nullptr;
    // The open connections, by their bodies (which hold the memory).
    std::map<std::uint64_t, HTTPConnection*> connections_;
    // The same by client address, oldest first.
    std::map<std::string, std::vector<HTTPConnection*>> connectionsByPeer_;
    HTTPMemoryBudget memory_;
    // The bodies whose requests are with the handler: their memory is counted until the handler has ended.
    std::set<std::uint64_t> handling_;
    std::shared_ptr<HTTPServerQueue> self_;
};

} // namespace quillop
