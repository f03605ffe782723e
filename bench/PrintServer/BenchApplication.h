#pragma once

// The application itself under the benchmarks that compare builds: started headless in a private home folder
// (the local API and AirPrint on, simulating) on a loopback port, plain requests to it, and the builds to compare
// (QUILLOP_BENCH_PROGRAMS="before=/path/quillop,after=/path/quillop"; by default the application of this build,
// as "after"), each case run on every one of them in turn so that their figures share the machine's load.

#include "LoopbackSockets.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace quillop::bench {

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

inline std::string statusRequest() {
    return "GET /api/status HTTP/1.1\r\nHost: localhost\r\n\r\n";
}

inline long statusKiB(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// The application, started headless in a home folder of its own with the API and AirPrint on and simulating.
class Application {
public:
    Application(const std::string& program, int port) : port_(port) {
        using namespace std::chrono_literals;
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
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(program.c_str(), program.c_str(), nullptr);
            ::_exit(127);
        }
        // Up once it answers its status.
        const auto started = std::chrono::steady_clock::now();
        while (exchange("127.0.0.1", port_, statusRequest(), 2s).empty() && secondsSince(started) < 60)
            std::this_thread::sleep_for(100ms);
        std::this_thread::sleep_for(1s);
    }
    ~Application() {
        using namespace std::chrono_literals;
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(100ms);
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        std::filesystem::remove_all(home_);
    }
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    int port() const { return port_; }
    long residentKiB() const { return statusKiB(pid_, "VmRSS:"); }
    long peakKiB() const { return statusKiB(pid_, "VmHWM:"); }
    void resetPeak() const { std::ofstream("/proc/" + std::to_string(pid_) + "/clear_refs") << "5"; }

private:
    int port_;
    pid_t pid_ = -1;
    std::string home_;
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

// Registers each case on every build in turn (so that they share the machine's load) and runs them.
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
