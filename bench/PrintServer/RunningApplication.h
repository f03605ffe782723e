#pragma once

// The application itself as the print-port benchmarks run it: started headless in a private home on a loopback
// port, with quick requests that measure how long others wait beside an attack, and the builds to compare
// (QUILLOP_BENCH_PROGRAMS, "before=/path/quillop,after=/path/quillop"; by default this build's, as "after").

#include "../../tests/support/ProcessMemory.h"
#include "LoopbackSockets.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace quillop::bench {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long a case's clients run: QUILLOP_BENCH_SECONDS when set, else `fallback`.
inline int benchSeconds(int fallback = 30) {
    const char* value = std::getenv("QUILLOP_BENCH_SECONDS");
    return value ? std::atoi(value) : fallback;
}

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A free TCP port on loopback, as the system hands one out.
inline int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// One request on a connection of its own: the answer, empty when the connection closed without one or nothing
// came within `limit`.
// `sent`, when given, is called once the whole request has gone out.
inline std::string exchange(const std::string& from, int port, std::string_view request, std::chrono::seconds limit,
                            const std::function<void()>& sent = {}) {
    const int fd = connectFrom(from.c_str(), port, true);
    if (fd < 0) return {};
    timeval timeout{limit.count(), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string answer;
    if (sendAll(fd, request)) {
        if (sent) sent();
        answer = readAll(fd);
    }
    ::close(fd);
    return answer.starts_with("HTTP/1.1 ") ? answer : std::string();
}

// Raises this process's limit of open descriptors to the most it may: a flood's own connections are far more than
// the default soft limit allows.
inline void allowManyConnections() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// The status code of an answer, 0 for none.
inline int statusOf(const std::string& answer) {
    return answer.starts_with("HTTP/1.1 ") ? std::atoi(answer.c_str() + 9) : 0;
}

// A whole POST request of `body` as `type` to `pathAndQuery`.
inline std::string post(const std::string& pathAndQuery, const std::string& type, const std::string& body) {
    return "POST " + pathAndQuery + " HTTP/1.1\r\nHost: localhost\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

inline std::string statusRequest() {
    return "GET /api/status HTTP/1.1\r\nHost: localhost\r\n\r\n";
}

// The cores named in QUILLOP_BENCH_APP_CPUS ("6,7"), when set, for the application alone: a client on the network
// does not take the server's cores, so a benchmark of floods runs its clients on others (taskset).
inline void pinToApplicationCores() {
    const char* list = std::getenv("QUILLOP_BENCH_APP_CPUS");
    if (!list) return;
    cpu_set_t cores;
    CPU_ZERO(&cores);
    for (const char* at = list; *at;) {
        char* end = nullptr;
        const long core = std::strtol(at, &end, 10);
        if (end == at) break;
        CPU_SET(int(core), &cores);
        at = *end == ',' ? end + 1 : end;
    }
    ::sched_setaffinity(0, sizeof cores, &cores);
}

// The application, started headless in a home folder of its own with the API and AirPrint on and simulating;
// with `descriptors`, under that limit of open descriptors (soft and hard, as `ulimit -n` sets it). What it
// writes to standard error is kept for log().
class Application {
public:
    Application(const std::string& program, int port, rlim_t descriptors = 0) : port_(port) {
        char pattern[] = "/tmp/quillop-bench-XXXXXX";
        home_ = ::mkdtemp(pattern);
        for (const char* sub : {"config/Quillop", "data", "cache", "state", "runtime"})
            std::filesystem::create_directories(home_ + "/" + sub);
        ::chmod((home_ + "/runtime").c_str(), 0700);
        std::ofstream(home_ + "/config/Quillop/Quillop.conf")
            << "[General]\nserverEnabled=true\nserverPort=" << port << "\nairPrintEnabled=true\nsimulate=true\n";
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string bus = "unix:path=" + home_ + "/runtime/no-bus";
            ::setenv("HOME", home_.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
            ::setenv("XDG_DATA_HOME", (home_ + "/data").c_str(), 1);
            ::setenv("XDG_CACHE_HOME", (home_ + "/cache").c_str(), 1);
            ::setenv("XDG_STATE_HOME", (home_ + "/state").c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", (home_ + "/runtime").c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
            ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.c_str(), 1);
            const int null = ::open("/dev/null", O_WRONLY);
            const int log = ::open((home_ + "/log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(null, 1);
            ::dup2(log, 2);
            ::close(null);
            ::close(log);
            if (descriptors) {
                const rlimit limit{descriptors, descriptors};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            }
            pinToApplicationCores();
            ::execl(program.c_str(), program.c_str(), nullptr);
            ::_exit(127);
        }
        // Up once it answers its status.
        const auto started = Clock::now();
        while (exchange("127.0.0.1", port_, statusRequest(), 2s).empty() && secondsSince(started) < 60)
            std::this_thread::sleep_for(100ms);
        std::this_thread::sleep_for(1s);
    }
    ~Application() {
        if (!ended_) stop(10s);
        std::filesystem::remove_all(home_);
    }
    // SIGTERM, then the seconds until the application has ended; -1 when it had not within `limit` (it is then
    // killed).
    double stop(std::chrono::seconds limit = 60s) {
        const auto sent = Clock::now();
        ::kill(pid_, SIGTERM);
        int status = 0;
        bool ended = false;
        while (!(ended = ::waitpid(pid_, &status, WNOHANG) != 0) && Clock::now() - sent < limit)
            std::this_thread::sleep_for(5ms);
        const double took = ended ? secondsSince(sent) : -1;
        if (!ended) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        ended_ = true;
        return took;
    }
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    int port() const { return port_; }
    long residentKiB() const { return test::ProcessMemory(pid_).residentKiB(); }
    long peakKiB() const { return test::ProcessMemory(pid_).peakKiB(); }
    void resetPeak() const { test::ProcessMemory(pid_).resetPeak(); }
    long openDescriptors() const {
        const std::filesystem::path folder = "/proc/" + std::to_string(pid_) + "/fd";
        return long(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
    }
    std::string log() const {
        std::ifstream file(home_ + "/log");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    int port_;
    pid_t pid_ = -1;
    bool ended_ = false;
    std::string home_;
};

// Quick requests from one address, one after another until stopped: the worst wait, and how many were closed
// (or left) unanswered.
class Prober {
public:
    Prober(std::string from, int port, std::string request, std::chrono::milliseconds pause)
        : from_(std::move(from)), port_(port), request_(std::move(request)), pause_(pause) {}
    void start() {
        thread_ = std::thread([this] {
            while (running_) {
                const auto sent = Clock::now();
                const std::string answer = exchange(from_, port_, request_, 100s);
                const double waited = secondsSince(sent);
                {
                    std::lock_guard lock(mutex_);
                    ++count_;
                    if (answer.empty()) ++unanswered_;
                    if (!answer.empty() && waited <= 1.0) ++withinASecond_;
                    worst_ = std::max(worst_, waited);
                    if (sent >= markedFrom_) worstFrom_ = std::max(worstFrom_, waited);
                }
                std::this_thread::sleep_for(pause_);
            }
        });
    }
    void stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    double worst() const { return worst_; }
    // The worst of the requests sent since `markFrom`.
    double worstFrom() const { return worstFrom_; }
    void markFrom() {
        std::lock_guard lock(mutex_);
        markedFrom_ = Clock::now();
    }
    int unanswered() const { return unanswered_; }
    int count() const { return count_; }
    // The share of the requests answered within a second, in percent.
    double percentWithinASecond() const { return count_ ? 100.0 * withinASecond_ / count_ : 0; }

private:
    std::string from_;
    int port_;
    std::string request_;
    std::chrono::milliseconds pause_;
    std::atomic<bool> running_{true};
    std::mutex mutex_;
    double worst_ = 0;
    double worstFrom_ = 0;
    Clock::time_point markedFrom_ = Clock::time_point::max();
    int unanswered_ = 0;
    int count_ = 0;
    int withinASecond_ = 0;
    std::thread thread_;
};

// The builds to compare, by name.
inline std::vector<std::pair<std::string, std::string>> programs() {
    std::vector<std::pair<std::string, std::string>> out;
    if (const char* list = std::getenv("QUILLOP_BENCH_PROGRAMS")) {
        std::string text = list;
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find(',', start), text.size());
            const std::string item = text.substr(start, end - start);
            const std::size_t equals = item.find('=');
            if (equals != std::string::npos) out.emplace_back(item.substr(0, equals), item.substr(equals + 1));
            start = end + 1;
        }
    } else {
        out.emplace_back("after",
                         std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/../../quillop");
    }
    return out;
}

// A case run once on one build.
using ProgramCase = std::function<void(benchmark::State&, const std::string& program)>;

// Registers each case once for every program, the programs in turn so that they share the machine's load, and
// runs them.
inline int runOnEveryProgram(const std::vector<std::pair<std::string, ProgramCase>>& cases, int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    for (const auto& [title, run] : cases) {
        for (const auto& [name, program] : programs()) {
            benchmark::RegisterBenchmark((title + "/" + name).c_str(),
                                         [run, program](benchmark::State& state) { run(state, program); })
                ->Iterations(1)
                ->Unit(benchmark::kSecond)
                ->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace quillop::bench
