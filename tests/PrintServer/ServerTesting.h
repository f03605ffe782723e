#pragma once

// Helpers for tests against a running HTTPServer on loopback: the states it reports, a raw TCP client that can
// half-close, and curl as a real client, every wait bounded in real time.

#include "PrintServer/HTTPServer.h"
#include "PrintServer/LongWork.h"

#include <QByteArray>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quillop::test {

// Delivers the main thread's events until `done` answers true or `limit` of real time has passed.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
// A few rounds of the main thread's events, for servers that run on it.
void pump();

// The states a server reports, from whatever thread it reports them on.
class StateLog {
public:
    HTTPServer::StateCallback callback();
    std::vector<HTTPServerState> states() const;
    // Waits (pumping events) until a state of that kind has been reported; its port when listening.
    bool waitFor(HTTPServerState::Kind kind, std::chrono::milliseconds limit = std::chrono::seconds(10));
    std::uint16_t port() const;

private:
    mutable std::mutex mutex_;
    std::vector<HTTPServerState> states_;
};

// A blocking-free TCP client over a plain socket: unlike QTcpSocket it can end its side and keep reading.
class RawClient {
public:
    // From `from`, a loopback address such as "127.0.0.2", when given: the server tells clients apart by it.
    explicit RawClient(std::uint16_t port, const char* from = nullptr);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void send(const std::string& bytes);
    void shutdownWrite();
    // Ends the connection with a reset rather than a FIN, as a client that gives up or crashes may.
    void reset();
    // Sends without waiting; false when the peer has refused the connection (it closed it, and its kernel
    // answered earlier bytes with a reset).
    bool trySend(const std::string& bytes);
    // Sends what the connection takes now, without waiting, and drops it from `bytes`.
    void sendSome(std::string& bytes);
    // Everything until the server closes, or what came within `limit`.
    std::string readToEnd(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Whatever has arrived, without waiting.
    std::string readAvailable();
    // True once the server has closed its side; what came before is kept for readAvailable.
    bool closedByServer();

private:
    void pull();

    int fd_ = -1;
    std::string received_;
    bool ended_ = false;
};

struct ProcessResult {
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;
};

// Runs curl with `arguments`, at most `limit` of real time; a curl still running then is killed by its pid.
ProcessResult runCurl(const QStringList& arguments, std::chrono::milliseconds limit = std::chrono::seconds(60));

// Lets a handler wait inside itself until the test opens the gate.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int entered = 0;
    bool open = false;

    // Called by the handler: counts it in, then blocks its thread until the gate opens.
    void enterAndWait();
    bool waitUntilEntered(std::chrono::milliseconds limit = std::chrono::seconds(10));
    void release();
};

// Pieces of the server's long work, as many as may run at once unless said, from an address of their own, that
// wait until they are let go (at the latest when the hold goes). Once they all run, whatever long work comes waits
// its turn.
class LongWorkHold {
public:
    explicit LongWorkHold(int pieces = LongWork::limit);
    ~LongWorkHold() { release(); }
    LongWorkHold(const LongWorkHold&) = delete;
    LongWorkHold& operator=(const LongWorkHold&) = delete;
    // Waits, bounded, until all of them run.
    bool waitUntilHolding();
    void release() { gate_->release(); }

private:
    int pieces_;
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

} // namespace quillop::test
