#pragma once

#include "PrintServer/HTTPPoller.h"
#include "Runtime/Clock.h"

#include <QTcpServer>

#include <functional>
#include <string>

namespace quillop {

// The server's TCP listener. Qt binds and listens; the listener then takes its connections itself, all that are
// waiting at each turn, each already non-blocking and with its client's address in the same system call, and
// hands over the socket descriptor as it is, since the connections work on the descriptor rather than through
// QTcpSocket.
//
// Running out of descriptors or kernel memory is a passing state of the system, not the end of the listener: it
// stops taking connections for a short while, longer each time it still finds none free, then takes them again.
// The connections that come meanwhile wait in the kernel's queue.
class HTTPListener final : public QTcpServer, private HTTPPoller::Watcher {
public:
    // The first pause after a failure for want of resources, and the longest it grows to.
    static constexpr Duration firstPause = std::chrono::milliseconds(20);
    static constexpr Duration longestPause = std::chrono::milliseconds(250);

    using QTcpServer::QTcpServer;
    ~HTTPListener() override;

    // Takes the connections from now on, watching through `poller` and pausing on `clock`; false when the system
    // refused.
    bool startAccepting(HTTPPoller& poller, Clock& clock);
    // Takes no more connections, stops watching the socket, and closes it. The socket must not be left watched:
    // epoll watches the socket itself, not the descriptor, and a child process forked in the meantime may hold
    // it open after it is closed here, so that the poller would go on naming a deleted listener.
    void shut();
    // Tries at once to take connections again when paused for want of resources: one has just been given back.
    void resourcesFreed();
    bool isPaused() const { return paused_; }

    // A new connection: its descriptor, which the callee owns, and its client's address.
    std::function<void(int descriptor, std::string peer)> onConnection;
    // Taking connections has begun to fail for want of descriptors or memory (the system's text): called once as
    // such a spell begins, not at each failure in it. The spell ends once the listener finds no connection
    // waiting, which it can only tell with a descriptor to spare.
    std::function<void(std::string text)> onShort;
    // Taking connections failed for good; the listener takes no more.
    std::function<void(std::string text)> onFailed;

private:
    void ready(bool readable, bool writable, bool failed) override;
    bool watchSocket(bool watch);
    void pause(int error);
    void resume();

    HTTPPoller* poller_ = nullptr;
    Clock* clock_ = nullptr;
    bool watched_ = false;
    bool paused_ = false;
    // The listener has lacked resources, and has not found the queue empty since.
    bool short_ = false;
    Duration pause_{};
    TimerHandle resumeTimer_;
};

} // namespace quillop
