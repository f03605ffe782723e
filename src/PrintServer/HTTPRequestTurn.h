#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace quillop {

// Whether a request's work has started, as its handler tells the server that read it. While the request waits for
// its turn (at the server's long work, at the history or at the printer), the server may end it to make room for
// another client's connection, answering it that the server is busy; once its work has started it never does. A
// request that says nothing is taken to be at work. Shared by the request's copies and its server, told from any
// thread.
class HTTPRequestTurn {
public:
    // The request waits; `busy` (the whole answer as it goes on the wire) is what its client is told if the server
    // ends it meanwhile. Nothing once it has been ended.
    void waiting(std::string busy);
    // Its work starts now: false when the server has ended the request first, and then the work must not start.
    bool starting();

    // For the server: ends the request if it waits, answering the bytes its client is to be told; none when its
    // work has started (or it was ended already).
    std::optional<std::string> end();
    bool isWaiting() const;

private:
    enum class State { working, waiting, ended };

    mutable std::mutex mutex_;
    State state_ = State::working;
    std::string busy_;
};

} // namespace quillop
