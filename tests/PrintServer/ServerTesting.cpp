/*
 * Lets a test run the server's event loop on its own thread while it plays the client over plain
 * sockets. Waiting is done by pumping events until a condition holds, and the client's reads and
 * writes never block, so one thread can serve both ends. Other helpers record the server's states,
 * run curl as a separate process, and hold pieces of long work at a gate until the test releases
 * them.
 */
#include "ServerTesting.h"

#include "PrintServer/LongWork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace quillop::test {

// The limit is real time, even where the server runs on a virtual clock. The condition is tested
// before the deadline, so one that already holds succeeds without pumping.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    return true;
}

// Handling one event may post another, hence the rounds. It does not wait for work on other
// threads; use pumpUntil for that.
void pump() {
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// The callback keeps a pointer to this log, so the log must outlive the server that calls it.
HTTPServer::StateCallback StateLog::callback() {
    return [this](const HTTPServerState& state) {
        std::lock_guard lock(mutex_);
        states_.push_back(state);
    };
}

std::vector<HTTPServerState> StateLog::states() const {
    std::lock_guard lock(mutex_);
    return states_;
}

// Searches the whole history, so a state that has already passed counts too.
bool StateLog::waitFor(HTTPServerState::Kind kind, std::chrono::milliseconds limit) {
    return pumpUntil(
        [&] {
            for (const auto& state : states())
                if (state.kind == kind) return true;
            return false;
        },
        limit);
}

std::uint16_t StateLog::port() const {
    for (const auto& state : states())
        if (state.kind == HTTPServerState::Kind::listening) return state.port;
    return 0;
}

RawClient::RawClient(std::uint16_t port, const char* from) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Binding to another loopback address makes the client look like a different host; the port
    // stays zero, so the system picks one.
    if (from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            throw std::runtime_error("cannot bind the test client");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Loopback connects complete in the kernel's backlog even before the server accepts.
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect to the test server");
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

RawClient::~RawClient() {
    if (fd_ >= 0) ::close(fd_);
}

// A full socket buffer empties only when the server reads, which may need this thread's event
// loop, so it pumps before trying again.
void RawClient::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pump();
            continue;
        }
        if (n < 0) throw std::runtime_error("send to the test server failed");
        sent += std::size_t(n);
    }
}

// True means only that the connection still takes data: a partial send or a full buffer counts as
// well.
bool RawClient::trySend(const std::string& bytes) {
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return n >= 0 || errno == EAGAIN;
}

// What was sent is cut from the caller's string, so a later call goes on with the rest.
void RawClient::sendSome(std::string& bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        bytes.erase(0, std::size_t(n));
    }
}

void RawClient::shutdownWrite() {
    ::shutdown(fd_, SHUT_WR);
}

void RawClient::reset() {
    // Lingering for zero seconds makes the close send a reset instead of an orderly end.
    const linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd_);
    fd_ = -1;
    ended_ = true;
}

void RawClient::pull() {
    char buffer[65'536];
    while (!ended_) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            received_.append(buffer, std::size_t(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            // An error such as a connection reset ends the stream just as an orderly close does.
            ended_ = true;
        } else {
            break;
        }
    }
}

std::string RawClient::readAvailable() {
    pull();
    return std::exchange(received_, {});
}

// At the limit it returns what has come so far, so a short answer may also mean a timeout.
std::string RawClient::readToEnd(std::chrono::milliseconds limit) {
    std::string out;
    pumpUntil(
        [&] {
            out += readAvailable();
            return ended_;
        },
        limit);
    return out;
}

bool RawClient::closedByServer() {
    pull();
    return ended_;
}

// Blocks without running this thread's event loop, so a server that curl calls must run on other
// threads.
ProcessResult runCurl(const QStringList& arguments, std::chrono::milliseconds limit) {
    QProcess curl;
    curl.setProgram("curl");
    curl.setArguments(arguments);
    curl.start();
    ProcessResult result;
    if (!curl.waitForStarted(10'000)) return result;
    result.finished = curl.waitForFinished(int(limit.count()));
    if (!result.finished) {
        curl.kill();
        curl.waitForFinished(5'000);
    }
    result.exitCode = curl.exitCode();
    result.out = curl.readAllStandardOutput();
    result.err = curl.readAllStandardError();
    return result;
}

// The gate stays open once released, so later arrivals pass straight through.
void Gate::enterAndWait() {
    std::unique_lock lock(mutex);
    ++entered;
    changed.notify_all();
    changed.wait(lock, [&] { return open; });
}

bool Gate::waitUntilEntered(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, [&] { return entered > 0; });
}

void Gate::release() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
}

// Each piece blocks a worker until the release. The reservation is used unchecked, so the share
// must have room for all the pieces.
LongWorkHold::LongWorkHold(int pieces) : pieces_(pieces) {
    for (int i = 0; i < pieces; ++i) {
        LongWork::start(*LongWork::shared().reserve("held long work"), {}, [gate = gate_](bool run) {
            if (run) gate->enterAndWait();
        });
    }
}

// Needs every piece running at once; one still queued keeps the count short until the wait times
// out.
bool LongWorkHold::waitUntilHolding() {
    std::unique_lock lock(gate_->mutex);
    return gate_->changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate_->entered == pieces_; });
}

} // namespace quillop::test
