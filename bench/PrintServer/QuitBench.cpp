// How long SIGTERM takes to end the application (headless, simulating, the local API and AirPrint on) in the midst
// of a flood, as a user quits it while clients on the network keep it busy. Every case runs on every program named
// in QUILLOP_BENCH_PROGRAMS ("before=/path/quillop,after=/path/quillop"; by default the application of this build,
// as "after"), one after another in one run. Give the application two cores of its own and the clients others:
// QUILLOP_BENCH_APP_CPUS=6,7 taskset -c 4,5 build/bench/PrintServer/QuitBench.
//
//   decodes A×C       A addresses with C connections each, every one posting an 8000 × 8000 PNG for a dry run
//                     (about a second of decoding each) and reading its answer, again and again.
//   prints A×C        the same with a small markdown print that is recorded in the history.
//   half-closing      A×C clients that post a small print, end their side and close without reading the answer.
//
// Each flood runs QUILLOP_BENCH_SECONDS (default 10), then SIGTERM comes while it goes on: the seconds until the
// application has ended (-1: not within 60 s, then it is killed), and how many requests were answered before.
#include "RunningApplication.h"

#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

using namespace quillop::bench;
using namespace std::chrono_literals;

namespace {

std::string largePNG() {
    QImage image(8000, 8000, QImage::Format_Mono);
    image.fill(1);
    for (int y = 2000; y < 4000; ++y) std::memset(image.scanLine(y), 0, 500);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

struct Flood {
    int addresses;
    int connections;
    std::string request;
    // Ends its side once the request is sent and closes without reading the answer.
    bool halfClose = false;
};

// One client connection of the flood, driven without blocking.
struct Client {
    std::string from;
    int fd = -1;
    std::size_t sent = 0;
};

// Runs the flood on this thread until `running` goes false; counts the answers that began to arrive.
void runFlood(const Flood& flood, int port, const std::atomic<bool>& running, std::atomic<long>& answered) {
    std::vector<Client> clients;
    for (int a = 0; a < flood.addresses; ++a)
        for (int c = 0; c < flood.connections; ++c)
            clients.push_back({"127.2." + std::to_string(1 + a / 250) + "." + std::to_string(1 + a % 250)});
    std::vector<pollfd> watched(clients.size());
    char scratch[65'536];
    while (running) {
        for (std::size_t i = 0; i < clients.size(); ++i) {
            Client& client = clients[i];
            if (client.fd < 0) {
                client.fd = connectFrom(client.from.c_str(), port, false);
                client.sent = 0;
            }
            watched[i] = {client.fd, short(client.sent < flood.request.size() ? POLLOUT : POLLIN), 0};
        }
        ::poll(watched.data(), watched.size(), 100);
        for (std::size_t i = 0; i < clients.size(); ++i) {
            Client& client = clients[i];
            if (client.fd < 0 || watched[i].revents == 0) continue;
            bool done = false;
            if (client.sent < flood.request.size()) {
                const ssize_t n = ::send(client.fd, flood.request.data() + client.sent,
                                         flood.request.size() - client.sent, MSG_NOSIGNAL);
                if (n > 0) client.sent += std::size_t(n);
                done = n < 0 && errno != EAGAIN;
                if (!done && client.sent == flood.request.size() && flood.halfClose) {
                    ::shutdown(client.fd, SHUT_WR);
                    done = true;
                }
            } else {
                const ssize_t n = ::recv(client.fd, scratch, sizeof scratch, 0);
                if (n > 0 && std::string_view(scratch, std::size_t(n)).starts_with("HTTP/1.1 ")) ++answered;
                done = n == 0 || (n < 0 && errno != EAGAIN);
            }
            if (done) {
                ::close(client.fd);
                client.fd = -1;
            }
        }
    }
    for (Client& client : clients)
        if (client.fd >= 0) ::close(client.fd);
}

void quitCase(benchmark::State& state, const std::string& program, const Flood& flood) {
    for (auto _ : state) {
        Application app(program, freePort());
        std::atomic<bool> running{true};
        std::atomic<long> answered{0};
        std::thread clients([&] { runFlood(flood, app.port(), running, answered); });
        std::this_thread::sleep_for(std::chrono::seconds(benchSeconds(10)));
        state.counters["quit after SIGTERM_s"] = app.stop();
        running = false;
        clients.join();
        state.counters["answered"] = double(answered.load());
    }
}

} // namespace

int main(int argc, char** argv) {
    // The clients' own connections: more than the default soft limit allows.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    const std::string decode = post("/api/print/image?dryRun=true", "image/png", largePNG());
    const std::string print = post("/api/print/markdown", "text/markdown", "# Flood\n- [ ] a small print\n");
    const std::vector<std::pair<std::string, Flood>> floods = {
        {"Quit/decodes_40x16", {40, 16, decode}},         {"Quit/decodes_200x3", {200, 3, decode}},
        {"Quit/prints_2x256", {2, 256, print}},           {"Quit/prints_4x128", {4, 128, print}},
        {"Quit/half_closing_4x64", {4, 64, print, true}},
    };
    std::vector<std::pair<std::string, ProgramCase>> cases;
    for (const auto& [name, flood] : floods)
        cases.emplace_back(
            name, [flood](benchmark::State& state, const std::string& program) { quitCase(state, program, flood); });
    return runOnEveryProgram(cases, argc, argv);
}
