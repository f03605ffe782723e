// Slow and heavy clients against the application itself (headless, simulating, the local API and AirPrint on),
// with quick requests beside them: how long the quick ones wait, and what the application holds in memory.
// Every case runs on every program named in QUILLOP_BENCH_PROGRAMS ("before=/path/quillop,after=/path/quillop";
// by default the application of this build, as "after"), one after another in one run, so that the figures
// share the machine's load. Each case starts the program afresh in a private home folder, on loopback.
//
//   slow clients    40 clients that send a whole header block for a body of 100,000 bytes, then a byte of
//                   the body every 10 s, and connect again whenever they are closed; on one address
//                   (127.0.0.1, as every local program) or on 40. Beside them, GET /api/status and
//                   Get-Printer-Attributes from 127.0.0.1, from an address of the slow clients and from
//                   127.0.9.9, one after another all along: the worst wait, and the requests closed unanswered.
//   many slow       400 such clients on 40 addresses, the same quick requests from other addresses, and the
//                   most the application held resident.
//   long markdown   four markdown prints of one 25 MB line at once (a link whose target is 25 MB of "x", or
//                   25 MB of "*"), GET /api/status every 20 ms while they are sent and rendered: its worst wait
//                   in all and once all four bodies are in, and the application's peak memory above what it
//                   held before.
//
// QUILLOP_BENCH_SECONDS sets how long the slow clients run (default 90). Pin it to two cores with taskset.
#include "PrintServer/IPPMessage.h"
#include "RunningApplication.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace quillop;
using namespace quillop::bench;
using namespace std::chrono_literals;

namespace {

std::string attributesRequest(int port) {
    IPPMessage message;
    message.majorVersion = 2;
    message.code = 0x000B;
    message.requestID = 1;
    message.groups.push_back(
        {IPPGroup::Tag::operation,
         {{"attributes-charset", {IPPValue::Charset{"utf-8"}}},
          {"attributes-natural-language", {IPPValue::NaturalLanguage{"en"}}},
          {"printer-uri", {IPPValue::URI{"ipp://127.0.0.1:" + std::to_string(port) + "/ipp/print"}}},
          {"requested-attributes",
           {IPPValue::Keyword{"printer-state"}, IPPValue::Keyword{"printer-state-reasons"},
            IPPValue::Keyword{"printer-state-message"}, IPPValue::Keyword{"printer-is-accepting-jobs"}}}}});
    const std::string body = message.encoded();
    return "POST /ipp/print HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/ipp\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Clients that send a whole header block, then a byte of their body every 10 s, and connect again (at most ten
// times a second each) whenever they are closed.
class SlowClients {
public:
    SlowClients(int port, std::vector<std::string> addresses) : port_(port), addresses_(std::move(addresses)) {}
    ~SlowClients() { stop(); }

    void start() {
        thread_ = std::thread([this] { run(); });
    }
    void stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    int reconnects() const { return reconnects_; }

private:
    struct Client {
        int fd = -1;
        Clock::time_point lastByte;
        Clock::time_point lastConnect;
    };

    void connect(Client& client, std::size_t i) {
        if (client.fd >= 0) ::close(client.fd);
        client.lastConnect = client.lastByte = Clock::now();
        client.fd = connectFrom(addresses_[i].c_str(), port_, false);
        if (client.fd >= 0 && ::send(client.fd, head_.data(), head_.size(), MSG_NOSIGNAL) != ssize_t(head_.size())) {
            ::close(client.fd);
            client.fd = -1;
        }
    }

    void run() {
        std::vector<Client> clients(addresses_.size());
        for (std::size_t i = 0; i < clients.size(); ++i) connect(clients[i], i);
        while (running_) {
            for (std::size_t i = 0; i < clients.size(); ++i) {
                Client& client = clients[i];
                bool closed = client.fd < 0;
                if (!closed) {
                    char scratch[4096];
                    const ssize_t n = ::recv(client.fd, scratch, sizeof scratch, 0);
                    closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
                }
                if (closed) {
                    if (Clock::now() - client.lastConnect < 100ms) continue;
                    connect(client, i);
                    ++reconnects_;
                    continue;
                }
                if (Clock::now() - client.lastByte >= 10s) {
                    ::send(client.fd, "x", 1, MSG_NOSIGNAL);
                    client.lastByte = Clock::now();
                }
            }
            std::this_thread::sleep_for(20ms);
        }
        for (Client& client : clients)
            if (client.fd >= 0) ::close(client.fd);
    }

    int port_;
    std::vector<std::string> addresses_;
    const std::string head_ = "POST /api/print/markdown HTTP/1.1\r\nHost: localhost\r\nContent-Length: 100000\r\n\r\n";
    std::atomic<bool> running_{true};
    std::atomic<int> reconnects_{0};
    std::thread thread_;
};

// Runs slow clients on `slowAddresses` beside quick requests from `probeAddresses`, and reports the worst waits.
void slowClientsCase(benchmark::State& state, const std::string& program, std::vector<std::string> slowAddresses,
                     std::vector<std::string> probeAddresses) {
    for (auto _ : state) {
        Application app(program, freePort());
        const long resting = app.residentKiB();
        SlowClients slow(app.port(), slowAddresses);
        std::vector<std::unique_ptr<Prober>> probers;
        for (const std::string& from : probeAddresses) {
            probers.push_back(std::make_unique<Prober>(from, app.port(), statusRequest(), 500ms));
            probers.push_back(std::make_unique<Prober>(from, app.port(), attributesRequest(app.port()), 500ms));
        }
        slow.start();
        std::this_thread::sleep_for(1s);
        for (auto& prober : probers) prober->start();
        long mostResident = 0;
        const auto started = Clock::now();
        while (secondsSince(started) < benchSeconds(90)) {
            mostResident = std::max(mostResident, app.residentKiB());
            std::this_thread::sleep_for(250ms);
        }
        slow.stop();
        for (auto& prober : probers) prober->stop();
        for (std::size_t i = 0; i < probers.size(); ++i) {
            const std::string name = probeAddresses[i / 2] + (i % 2 ? " attributes" : " status");
            state.counters[name + " worst_s"] = probers[i]->worst();
            state.counters[name + " unanswered"] = probers[i]->unanswered();
            state.counters[name + " requests"] = probers[i]->count();
        }
        state.counters["slow reconnects"] = slow.reconnects();
        state.counters["resident_MiB"] = double(mostResident) / 1024.0;
        state.counters["resting_MiB"] = double(resting) / 1024.0;
    }
}

std::vector<std::string> addresses(const std::string& prefix, int first, int count, int each = 1) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < each; ++k) out.push_back(prefix + std::to_string(first + i));
    return out;
}

void longMarkdownCase(benchmark::State& state, const std::string& program, bool link) {
    // 25 MB, within the request's limit of 25 MiB with its header block.
    constexpr std::size_t bytes = 25'000'000;
    std::string body;
    body.reserve(bytes);
    if (link) {
        body = "[a](";
        body.append(bytes - 5, 'x');
        body += ")";
    } else {
        body.assign(bytes, '*');
    }
    const std::string request = "POST /api/print/markdown?dryRun=true HTTP/1.1\r\nHost: localhost\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    for (auto _ : state) {
        Application app(program, freePort());
        const long resting = app.residentKiB();
        app.resetPeak();
        std::atomic<int> sent{0};
        std::atomic<int> done{0};
        std::vector<double> times(4);
        std::vector<std::string> answers(4);
        std::vector<std::thread> prints;
        Prober status("127.0.0.30", app.port(), statusRequest(), 20ms);
        for (int i = 0; i < 4; ++i) {
            prints.emplace_back([&, i] {
                const auto start = Clock::now();
                answers[std::size_t(i)] = exchange("127.0.0." + std::to_string(20 + i), app.port(), request, 300s, [&] {
                    // Once all four are in, they render.
                    if (++sent == 4) status.markFrom();
                });
                times[std::size_t(i)] = secondsSince(start);
                ++done;
            });
        }
        status.start();
        while (done < 4) std::this_thread::sleep_for(20ms);
        status.stop();
        for (auto& t : prints) t.join();
        state.counters["peak_above_resting_MiB"] = double(app.peakKiB() - resting) / 1024.0;
        state.counters["status worst_ms"] = status.worst() * 1000;
        state.counters["status worst while rendering_ms"] = status.worstFrom() * 1000;
        state.counters["status requests"] = status.count();
        state.counters["slowest print_s"] = *std::max_element(times.begin(), times.end());
        state.counters["answered 200"] = double(std::count_if(
            answers.begin(), answers.end(), [](const std::string& a) { return a.starts_with("HTTP/1.1 200"); }));
    }
}

} // namespace

int main(int argc, char** argv) {
    return runOnEveryProgram(
        {
            {"SlowClients/one_address",
             [](benchmark::State& state, const std::string& program) {
                 slowClientsCase(state, program, std::vector<std::string>(40, "127.0.0.1"), {"127.0.0.1", "127.0.9.9"});
             }},
            {"SlowClients/forty_addresses",
             [](benchmark::State& state, const std::string& program) {
                 slowClientsCase(state, program, addresses("127.0.1.", 10, 40), {"127.0.1.15", "127.0.9.9"});
             }},
            {"SlowClients/four_hundred",
             [](benchmark::State& state, const std::string& program) {
                 slowClientsCase(state, program, addresses("127.0.2.", 10, 40, 10), {"127.0.0.1", "127.0.9.9"});
             }},
            {"LongMarkdownLine/link_target",
             [](benchmark::State& state, const std::string& program) { longMarkdownCase(state, program, true); }},
            {"LongMarkdownLine/asterisks",
             [](benchmark::State& state, const std::string& program) { longMarkdownCase(state, program, false); }},
        },
        argc, argv);
}
