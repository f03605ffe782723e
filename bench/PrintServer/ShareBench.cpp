// Floods that would hold the print port's connection table with requests that wait (for the long work, the history
// or the printer), against the application itself (headless, simulating, the local API and AirPrint on), with an
// honest client beside them from another address. Every case runs on every program named in
// QUILLOP_BENCH_PROGRAMS ("before=/path/quillop,after=/path/quillop"; by default the application of this build, as
// "after"), one after another in one run, so that the figures share the machine's load. Run the application on
// cores of its own (QUILLOP_BENCH_APP_CPUS=6,7) and the clients on others (taskset -c 2-5).
//
//   decodes A x C   A addresses with C connections each, every connection posting a picture of 8000 × 8000 pixels
//                   (a PNG of 7.8 KB that takes a long decode) to /api/print/image?dryRun=true again as soon as it
//                   has its answer (whatever the answer).
//   prints A x C    the same with a small markdown print recorded in the history (/api/print/markdown, simulating).
//   half-closing    2 addresses with 256 connections each that post the small markdown print, end their side and
//                   close without reading anything, each again 100 ms later.
//
// Throughout, from 127.0.9.9, GET /api/status and a small markdown print, each one after another on a thread of
// its own, every request on a connection of its own and 200 ms after the last answer: the share of each answered in
// time (the status within 1 s, the print with 200 within 2 s; the aim is 99 % of each), the worst wait, and how
// many were closed unanswered or refused. For the flood, how many of its requests got each status ("none": closed
// unanswered). QUILLOP_BENCH_SECONDS sets how long each case runs (default 30).
#include "FloodPicture.h"
#include "RunningApplication.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace quillop::bench;
using namespace std::chrono_literals;

namespace {

std::string smallPrint(const std::string& title) {
    return post("/api/print/markdown?title=" + title, "text/markdown", "# " + title + "\n- [ ] milk\n");
}

// The flood: every connection on a thread of its own, until stopped; the statuses its requests got.
class Flood {
public:
    // `halfClose`: each client ends its side after its request and closes without reading, `pause` later again.
    Flood(int port, int addresses, int connections, std::string request, bool halfClose)
        : port_(port), request_(std::move(request)), halfClose_(halfClose) {
        for (int a = 0; a < addresses; ++a)
            for (int c = 0; c < connections; ++c)
                threads_.emplace_back(
                    [this, a] { run("127.1." + std::to_string(a / 250) + "." + std::to_string(1 + a % 250)); });
    }
    ~Flood() { stop(); }

    void stop() {
        running_ = false;
        for (auto& thread : threads_)
            if (thread.joinable()) thread.join();
    }
    std::map<std::string, int> statuses() const {
        std::lock_guard lock(mutex_);
        return statuses_;
    }

private:
    void run(const std::string& from) {
        while (running_) {
            const int fd = connectFrom(from.c_str(), port_, true);
            if (fd < 0) {
                count("refused to connect");
                std::this_thread::sleep_for(100ms);
                continue;
            }
            timeval timeout{5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            const bool sent = sendAll(fd, request_);
            if (halfClose_) {
                ::shutdown(fd, SHUT_WR);
                ::close(fd);
                count(sent ? "sent and closed" : "not sent");
                std::this_thread::sleep_for(100ms);
                continue;
            }
            // Read until the answer has come or the wait is too long; a flood's client waits as long as it must.
            std::string answer;
            while (running_ && sent) {
                char buffer[16'384];
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n > 0) {
                    answer.append(buffer, std::size_t(n));
                    continue;
                }
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
                break;
            }
            ::close(fd);
            const int status = statusOf(answer);
            count(status ? std::to_string(status) : "none");
            // A refusal is met at once by the next request, as a flood does.
            if (!status) std::this_thread::sleep_for(10ms);
        }
    }
    void count(const std::string& what) {
        std::lock_guard lock(mutex_);
        ++statuses_[what];
    }

    int port_;
    std::string request_;
    bool halfClose_;
    std::atomic<bool> running_{true};
    mutable std::mutex mutex_;
    std::map<std::string, int> statuses_;
    std::vector<std::thread> threads_;
};

// The honest client: a status and a small print, each on a thread of its own, one after another until stopped.
class Honest {
public:
    struct Tally {
        int count = 0;
        int inTime = 0;
        int unanswered = 0;
        int refused = 0;
        double worst = 0;
        double percent() const { return count ? 100.0 * inTime / count : 0; }
    };

    explicit Honest(int port) : port_(port) {
        threads_.emplace_back([this] { run(false, status); });
        threads_.emplace_back([this] { run(true, print); });
    }
    ~Honest() { stop(); }
    void stop() {
        running_ = false;
        for (auto& thread : threads_)
            if (thread.joinable()) thread.join();
    }

    // Read once stopped.
    Tally status;
    Tally print;

private:
    void run(bool printing, Tally& tally) {
        for (int i = 0; running_; ++i) {
            const auto sent = Clock::now();
            const std::string answer = exchange(
                "127.0.9.9", port_, printing ? smallPrint("honest-" + std::to_string(i)) : statusRequest(), 60s);
            const double waited = secondsSince(sent);
            const int code = statusOf(answer);
            ++tally.count;
            tally.worst = std::max(tally.worst, waited);
            if (code == 0) ++tally.unanswered;
            if (code == 503) ++tally.refused;
            if (code == 200 && waited <= (printing ? 2.0 : 1.0)) ++tally.inTime;
            std::this_thread::sleep_for(200ms);
        }
    }

    int port_;
    std::atomic<bool> running_{true};
    std::vector<std::thread> threads_;
};

void report(benchmark::State& state, const char* kind, const Honest::Tally& tally) {
    const std::string name = std::string("honest ") + kind;
    state.counters[name + " in time_%"] = tally.percent();
    state.counters[name + " count"] = tally.count;
    state.counters[name + " worst_s"] = tally.worst;
    state.counters[name + " unanswered"] = tally.unanswered;
    state.counters[name + " refused"] = tally.refused;
}

void floodCase(benchmark::State& state, const std::string& program, int addresses, int connections,
               const std::string& request, bool halfClose) {
    for (auto _ : state) {
        Application app(program, freePort());
        auto flood = std::make_unique<Flood>(app.port(), addresses, connections, request, halfClose);
        std::this_thread::sleep_for(2s);
        Honest honest(app.port());
        std::this_thread::sleep_for(std::chrono::seconds(benchSeconds()));
        honest.stop();
        flood->stop();
        report(state, "status", honest.status);
        report(state, "print", honest.print);
        for (const auto& [status, count] : flood->statuses()) state.counters["flood " + status] = count;
    }
}

} // namespace

int main(int argc, char** argv) {
    allowManyConnections();
    const std::string decode = post("/api/print/image?dryRun=true", "image/png", floodPicture());
    const std::string print = smallPrint("flood");
    auto decodes = [&decode](int addresses, int connections) {
        return [&decode, addresses, connections](benchmark::State& state, const std::string& program) {
            floodCase(state, program, addresses, connections, decode, false);
        };
    };
    auto prints = [&print](int addresses, int connections, bool halfClose) {
        return [&print, addresses, connections, halfClose](benchmark::State& state, const std::string& program) {
            floodCase(state, program, addresses, connections, print, halfClose);
        };
    };
    return runOnEveryProgram({{"Share/decodes_40x16", decodes(40, 16)},
                              {"Share/decodes_200x3", decodes(200, 3)},
                              {"Share/prints_2x256", prints(2, 256, false)},
                              {"Share/prints_4x128", prints(4, 128, false)},
                              {"Share/half_closing_2x256", prints(2, 256, true)}},
                             argc, argv);
}
