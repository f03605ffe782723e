// Floods of connections and uploads against the application itself (headless, simulating, the local API and
// AirPrint on), as a hostile client on the network would send them, with an honest client beside them from another
// address: whether the port stays open, how often the honest client is answered within a second, and what the
// application holds in memory. Every case runs on every program named in QUILLOP_BENCH_PROGRAMS
// ("before=/path/quillop,after=/path/quillop"; by default the application of this build, as "after"), one after
// another in one run, so that the figures share the machine's load. The application runs on the cores that
// QUILLOP_BENCH_APP_CPUS names ("6,7"), the clients on those of the benchmark (taskset -c 4,5), as a client on the
// network would not take the server's cores.
//
//   descriptors     the application under `ulimit -n 256`; 400 connections that send nothing, then all closed:
//                   how long after the first close the port answers again (-1: not within 30 s), whether it
//                   answered while they were open, and the lines it logged about taking no connections.
//   held            512 connections (128 each from four addresses) that send a whole GET /api/status and hold the
//                   socket open (sending a byte now and then, which tells when the server has closed it),
//                   connecting again whenever the server closes one.
//   rolling         56 new such connections a second from four addresses, each held until the server closes it: a
//                   little over what 512 places hold while each answered connection waits 10 s for its client.
//   resets          four threads that each send a whole markdown print (a dry run) on a new connection and reset
//                   it at once, 22,000 connections a second between them (or as many as they can, if fewer).
//   uploads         100 clients that each post a 14 MB JPEG to /api/print/image?dryRun=true, and 40 that each
//                   post 25 MB of markdown to /api/print/markdown?dryRun=true, all at once: the application's peak
//                   memory above what it held before, and how many got each status ("none": no answer at all).
//                   The markdown is far too long to print: it is refused as such once it is rendered that far.
//   uploads 200   200 clients that each post 25 MB of markdown, all at once, with a Content-Length or in chunks of
//                 64 KiB: the same figures.
//   slow claims     four clients from one address that each declare a 25 MB markdown print, send its first 70 KB at
//                   once (past what a body holds without asking for memory) and then 550 bytes a second (the least
//                   rate the server takes, 500, and a tenth more, so that the slack of their own timer never leaves
//                   one of the server's spans short), connecting again whenever they are closed; from another
//                   address, four honest clients that each upload a 14 MB JPEG to /api/print/image?dryRun=true
//                   three times, one after another: how many of the honest uploads got each status, the slowest,
//                   how often the slow clients were closed, and the application's peak memory above what it held
//                   before.
//
// For held, rolling and resets, GET /api/status from 127.0.9.9 every 100 ms: the share answered within a second
// (the aim is 99 % at least), the worst wait, and those closed unanswered. QUILLOP_BENCH_SECONDS sets how long
// those run (default 30).
#include "RunningApplication.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace quillop::bench;
using namespace std::chrono_literals;

namespace {

std::string fromAddress(int block, int i) {
    return "127.0." + std::to_string(block) + "." + std::to_string(1 + i % 4);
}

// A connection from `from` that does not wait for the server to take it: -1 when the system refuses at once.
int connectWithoutWaiting(const std::string& from, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(std::uint16_t(port));
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the server still holds the connection; what it sent is dropped. Its end of sending (after an answer) is
// no sign: it may still hold the connection, and only a byte sent to it tells, met by a reset once it has closed.
bool heldByServer(int fd) {
    char scratch[4096];
    ssize_t n;
    while ((n = ::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT)) > 0) {
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    return ::send(fd, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1 || errno == EAGAIN || errno == EWOULDBLOCK;
}

void resetAndClose(int fd) {
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd);
}

void reportProbes(benchmark::State& state, const Prober& prober) {
    state.counters["probes"] = prober.count();
    state.counters["probes within 1 s_%"] = prober.percentWithinASecond();
    state.counters["probes unanswered"] = prober.unanswered();
    state.counters["probe worst_s"] = prober.worst();
}

// Runs `attack` on its own thread until the case's time is up, beside the honest prober.
void underAttack(benchmark::State& state, const Application& app,
                 const std::function<void(const std::atomic<bool>& running)>& attack) {
    std::atomic<bool> running{true};
    std::thread attacker([&] { attack(running); });
    std::this_thread::sleep_for(2s);
    Prober prober("127.0.9.9", app.port(), statusRequest(), 100ms);
    prober.start();
    std::this_thread::sleep_for(std::chrono::seconds(benchSeconds(30)));
    prober.stop();
    running = false;
    attacker.join();
    reportProbes(state, prober);
}

void descriptorsCase(benchmark::State& state, const std::string& program) {
    for (auto _ : state) {
        Application app(program, freePort(), 256);
        const long resting = app.openDescriptors();
        std::vector<int> idle;
        for (int i = 0; i < 400; ++i) {
            const int fd = connectWithoutWaiting(fromAddress(4, i), app.port());
            if (fd >= 0) idle.push_back(fd);
            std::this_thread::sleep_for(2ms);
        }
        std::this_thread::sleep_for(2s);
        const long full = app.openDescriptors();
        const bool answeredWhileOpen = !exchange("127.0.9.9", app.port(), statusRequest(), 2s).empty();
        const auto closing = Clock::now();
        for (int fd : idle) ::close(fd);
        double answeredAfter = -1;
        while (secondsSince(closing) < 30) {
            if (!exchange("127.0.9.9", app.port(), statusRequest(), 1s).empty()) {
                answeredAfter = secondsSince(closing);
                break;
            }
            std::this_thread::sleep_for(50ms);
        }
        std::this_thread::sleep_for(1s);
        const std::string log = app.log();
        std::size_t told = 0;
        for (std::size_t at = log.find("takes no new connections"); at != std::string::npos;
             at = log.find("takes no new connections", at + 1))
            ++told;
        state.counters["answered after closing_s"] = answeredAfter;
        state.counters["answered while full"] = answeredWhileOpen ? 1 : 0;
        state.counters["descriptors resting"] = double(resting);
        state.counters["descriptors full"] = double(full);
        state.counters["descriptors after"] = double(app.openDescriptors());
        state.counters["log lines"] = double(told);
    }
}

// Keeps `count` connections open, each having sent a whole GET /api/status, connecting again (at most ten times
// a second each) whenever the server closes one.
void heldCase(benchmark::State& state, const std::string& program) {
    for (auto _ : state) {
        Application app(program, freePort());
        std::atomic<int> reconnects{0};
        underAttack(state, app, [&](const std::atomic<bool>& running) {
            struct Held {
                int fd = -1;
                Clock::time_point connected;
            };
            const std::string request = statusRequest();
            std::vector<Held> held(512);
            auto open = [&](Held& h, std::size_t i) {
                if (h.fd >= 0) ::close(h.fd);
                h.connected = Clock::now();
                h.fd = connectWithoutWaiting(fromAddress(5, int(i)), app.port());
                // Sent once the connection is made: a non-blocking connect on loopback is made at once or never.
                if (h.fd >= 0) ::send(h.fd, request.data(), request.size(), MSG_NOSIGNAL);
            };
            for (std::size_t i = 0; i < held.size(); ++i) open(held[i], i);
            while (running) {
                for (std::size_t i = 0; i < held.size(); ++i) {
                    if (held[i].fd >= 0 && heldByServer(held[i].fd)) continue;
                    if (Clock::now() - held[i].connected < 100ms) continue;
                    open(held[i], i);
                    ++reconnects;
                }
                std::this_thread::sleep_for(100ms);
            }
            for (Held& h : held)
                if (h.fd >= 0) ::close(h.fd);
        });
        state.counters["reconnects"] = reconnects.load();
    }
}

void rollingCase(benchmark::State& state, const std::string& program) {
    for (auto _ : state) {
        Application app(program, freePort());
        std::atomic<int> opened{0};
        underAttack(state, app, [&](const std::atomic<bool>& running) {
            const std::string request = statusRequest();
            std::vector<int> held;
            const auto start = Clock::now();
            auto checked = start;
            while (running) {
                // 56 a second, evenly.
                while (opened < int(secondsSince(start) * 56)) {
                    const int fd = connectWithoutWaiting(fromAddress(6, opened), app.port());
                    if (fd >= 0) {
                        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
                        held.push_back(fd);
                    }
                    ++opened;
                }
                if (Clock::now() - checked >= 100ms) {
                    checked = Clock::now();
                    std::erase_if(held, [](int fd) {
                        if (heldByServer(fd)) return false;
                        ::close(fd);
                        return true;
                    });
                }
                std::this_thread::sleep_for(5ms);
            }
            for (int fd : held) ::close(fd);
        });
        state.counters["opened"] = opened.load();
    }
}

void resetsCase(benchmark::State& state, const std::string& program) {
    for (auto _ : state) {
        Application app(program, freePort());
        std::atomic<long> sent{0};
        underAttack(state, app, [&](const std::atomic<bool>& running) {
            const std::string body = "# Reset\nA print whose client is gone.\n";
            const std::string request = "POST /api/print/markdown?dryRun=true HTTP/1.1\r\nHost: localhost\r\n"
                                        "Content-Length: " +
                                        std::to_string(body.size()) + "\r\n\r\n" + body;
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t) {
                threads.emplace_back([&, t] {
                    const auto start = Clock::now();
                    for (int i = 0; running; ++i) {
                        // 5,500 a second each.
                        while (running && secondsSince(start) * 5'500 < i) std::this_thread::sleep_for(1ms);
                        const int fd = connectFrom(fromAddress(7, t * 4 + i).c_str(), app.port(), true);
                        if (fd < 0) continue;
                        if (sendAll(fd, request)) ++sent;
                        resetAndClose(fd);
                    }
                });
            }
            for (auto& thread : threads) thread.join();
        });
        state.counters["prints sent and reset"] = double(sent);
    }
}

// A JPEG of about 14 MB: a photograph's worth of pixels whose noise keeps it from compressing.
std::string largeJPEG() {
    QImage image(4300, 3300, QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1'664'525u + 1'013'904'223u;
            const int noise = int(seed >> 26);
            line[x] = qRgb((x / 16 + noise) & 255, (y / 12 + noise * 2) & 255, ((x + y) / 24 + noise) & 255);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.write(image);
    return bytes.toStdString();
}

std::string markdownText(std::size_t bytes) {
    std::string text;
    text.reserve(bytes);
    while (text.size() + 60 <= bytes) text += "A line of an overlong markdown print, sent to fill memory.\n";
    return text;
}

// The body in chunks of 64 KiB, as a client that streams it sends it.
std::string chunked(const std::string& body) {
    constexpr std::size_t chunk = 65'536;
    std::string out;
    out.reserve(body.size() + body.size() / chunk * 16 + 16);
    char size[32];
    for (std::size_t at = 0; at < body.size(); at += chunk) {
        const std::size_t here = std::min(chunk, body.size() - at);
        std::snprintf(size, sizeof size, "%zx\r\n", here);
        out.append(size).append(body, at, here).append("\r\n");
    }
    return out + "0\r\n\r\n";
}

void uploadsCase(benchmark::State& state, const std::string& program, const std::string& path, const std::string& body,
                 int clients, bool inChunks = false) {
    const std::string request = "POST " + path + " HTTP/1.1\r\nHost: localhost\r\n" +
                                (inChunks ? "Transfer-Encoding: chunked\r\n\r\n" + chunked(body)
                                          : "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    for (auto _ : state) {
        Application app(program, freePort());
        const long resting = app.residentKiB();
        app.resetPeak();
        std::vector<std::string> answers(static_cast<std::size_t>(clients));
        std::vector<std::thread> threads;
        const auto start = Clock::now();
        for (int i = 0; i < clients; ++i) {
            threads.emplace_back([&, i] {
                answers[std::size_t(i)] = exchange("127.0.8." + std::to_string(1 + i % 50), app.port(), request, 600s);
            });
        }
        for (auto& thread : threads) thread.join();
        std::map<std::string, int> statuses;
        for (const std::string& answer : answers) ++statuses[answer.empty() ? "none" : answer.substr(9, 3)];
        state.counters["peak above resting_MiB"] = double(app.peakKiB() - resting) / 1024.0;
        for (const auto& [status, count] : statuses) state.counters["answered " + status] = count;
        state.counters["all done_s"] = secondsSince(start);
        state.counters["body_MB"] = double(body.size()) / 1e6;
    }
}

void slowClaimsCase(benchmark::State& state, const std::string& program, const std::string& jpeg) {
    const std::string slowHead = "POST /api/print/markdown?dryRun=true HTTP/1.1\r\nHost: localhost\r\nContent-Length: "
                                 "25000000\r\n\r\n" +
                                 std::string(70'000, 'x');
    const std::string upload = "POST /api/print/image?dryRun=true HTTP/1.1\r\nHost: localhost\r\nContent-Type: "
                               "image/jpeg\r\nContent-Length: " +
                               std::to_string(jpeg.size()) + "\r\n\r\n" + jpeg;
    for (auto _ : state) {
        Application app(program, freePort());
        const long resting = app.residentKiB();
        app.resetPeak();
        std::atomic<bool> running{true};
        std::atomic<int> slowClosed{0};
        std::thread slow([&] {
            struct Slow {
                int fd = -1;
                Clock::time_point since;
                long sent = 0;
            };
            std::vector<Slow> clients(4);
            auto open = [&](Slow& client) {
                if (client.fd >= 0) ::close(client.fd);
                client.fd = connectFrom("127.0.12.1", app.port(), true);
                client.since = Clock::now();
                client.sent = 0;
                if (client.fd >= 0 && sendAll(client.fd, slowHead)) {
                    ::fcntl(client.fd, F_SETFL, ::fcntl(client.fd, F_GETFL) | O_NONBLOCK);
                } else if (client.fd >= 0) {
                    ::close(client.fd);
                    client.fd = -1;
                }
            };
            for (Slow& client : clients) open(client);
            const std::string bytes(550, 'x');
            while (running) {
                for (Slow& client : clients) {
                    // What the server sent (an answer, or nothing before it closes) is dropped.
                    char scratch[4096];
                    ssize_t n = -1;
                    if (client.fd >= 0)
                        while ((n = ::recv(client.fd, scratch, sizeof scratch, MSG_DONTWAIT)) > 0) {
                        }
                    if (client.fd < 0 || n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                        ++slowClosed;
                        open(client);
                        continue;
                    }
                    // 550 bytes a second since the first burst, evenly; what the server does not take now waits.
                    const long owed = std::min<long>(long(secondsSince(client.since) * 550) - client.sent, 550);
                    if (owed <= 0) continue;
                    const ssize_t sent =
                        ::send(client.fd, bytes.data(), std::size_t(owed), MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (sent > 0) client.sent += sent;
                }
                std::this_thread::sleep_for(100ms);
            }
            for (Slow& client : clients)
                if (client.fd >= 0) ::close(client.fd);
        });
        // Their bursts are read, and what they hold set aside, before the honest clients come.
        std::this_thread::sleep_for(3s);
        std::vector<std::string> answers(12);
        std::vector<double> times(12);
        std::vector<std::thread> honest;
        for (int i = 0; i < 4; ++i) {
            honest.emplace_back([&, i] {
                for (int round = 0; round < 3; ++round) {
                    const std::size_t at = std::size_t(i * 3 + round);
                    const auto start = Clock::now();
                    answers[at] = exchange("127.0.13.1", app.port(), upload, 120s);
                    times[at] = secondsSince(start);
                }
            });
        }
        for (auto& thread : honest) thread.join();
        running = false;
        slow.join();
        std::map<std::string, int> statuses;
        for (const std::string& answer : answers) ++statuses[answer.empty() ? "none" : answer.substr(9, 3)];
        for (const auto& [status, count] : statuses) state.counters["honest answered " + status] = count;
        state.counters["honest slowest_s"] = *std::max_element(times.begin(), times.end());
        state.counters["slow closed"] = slowClosed.load();
        state.counters["peak above resting_MiB"] = double(app.peakKiB() - resting) / 1024.0;
    }
}

} // namespace

int main(int argc, char** argv) {
    allowManyConnections();
    const std::string jpeg = largeJPEG();
    const std::string markdown = markdownText(25'000'000);
    const std::vector<std::pair<std::string, ProgramCase>> cases = {
        {"Flood/descriptors_256_idle_400", descriptorsCase},
        {"Flood/held_512", heldCase},
        {"Flood/rolling_56_a_second", rollingCase},
        {"Flood/resets_after_prints", resetsCase},
        {"Uploads/jpeg_14MB_x100",
         [&jpeg](benchmark::State& state, const std::string& program) {
             uploadsCase(state, program, "/api/print/image?dryRun=true", jpeg, 100);
         }},
        {"Uploads/markdown_25MB_x40",
         [&markdown](benchmark::State& state, const std::string& program) {
             uploadsCase(state, program, "/api/print/markdown?dryRun=true", markdown, 40);
         }},
        {"Uploads/markdown_25MB_x200",
         [&markdown](benchmark::State& state, const std::string& program) {
             uploadsCase(state, program, "/api/print/markdown?dryRun=true", markdown, 200);
         }},
        {"Uploads/markdown_25MB_chunked_x200",
         [&markdown](benchmark::State& state, const std::string& program) {
             uploadsCase(state, program, "/api/print/markdown?dryRun=true", markdown, 200, true);
         }},
        {"Uploads/slow_claims_25MB_x4_beside_jpeg_14MB",
         [&jpeg](benchmark::State& state, const std::string& program) { slowClaimsCase(state, program, jpeg); }},
    };
    return runOnEveryProgram(cases, argc, argv);
}
