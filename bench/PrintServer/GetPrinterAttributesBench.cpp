// Get-Printer-Attributes requests per second against our queue behind the application's HTTP server, and,
// when QUILLOP_BENCH_IPPEVEPRINTER names a host:port, against CUPS's ippeveprinter with the very same client:
// one request per connection ("Connection: close"), the whole answer read. compare-ippeveprinter.sh runs both
// in a network namespace of their own.
#include "PrintServer/HTTPServer.h"
#include "PrintServer/IPPMessage.h"
#include "PrintServer/IPPPrinter.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>

using namespace quillop;

namespace {

class ReadyBackend final : public PrintBackend {
public:
    QCoro::Task<std::optional<PrinterReport>> status(std::optional<std::string>) override { co_return *report_; }
    std::shared_ptr<const PrinterReport> currentReport() override { return report_; }
    QCoro::Task<PrintOutcome> print(PrintJob) override { co_return PrintOutcome::simulated; }

private:
    static std::shared_ptr<const PrinterReport> ready() {
        PrinterReport report;
        report.connected = true;
        report.paper = true;
        return std::make_shared<const PrinterReport>(report);
    }
    const std::shared_ptr<const PrinterReport> report_ = ready();
};

struct Target {
    std::string host;
    int port = 0;
};

// Our queue at /ipp/print behind an HTTPServer on its own threads, started once and kept for the process.
Target ourServer() {
    static Target target = [] {
        static int argc = 1;
        static char name[] = "PrintServerBench";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        std::shared_ptr<IPPPrinter> printer = IPPPrinter::create(
            {"Quillop", "MXW-W5 Thermal Printer", QUuid::createUuid()}, std::make_shared<ReadyBackend>());
        // Shared with the state callback, which outlives this start.
        struct Started {
            std::mutex mutex;
            std::condition_variable changed;
            int port = 0;
        };
        auto started = std::make_shared<Started>();
        auto* server = new HTTPServer(
            0,
            [started](const HTTPServerState& state) {
                if (state.kind != HTTPServerState::Kind::listening && state.kind != HTTPServerState::Kind::failed)
                    return;
                std::lock_guard lock(started->mutex);
                started->port = state.kind == HTTPServerState::Kind::listening ? state.port : -1;
                started->changed.notify_all();
            },
            [printer](HTTPRequest request) { return printer->handle(std::move(request)); });
        server->start();
        std::unique_lock lock(started->mutex);
        started->changed.wait(lock, [&] { return started->port != 0; });
        return Target{"127.0.0.1", started->port};
    }();
    return target;
}

std::string request(const Target& target) {
    IPPMessage message;
    message.majorVersion = 2;
    message.minorVersion = 0;
    message.code = 0x000B;
    message.requestID = 1;
    const std::string uri = "ipp://" + target.host + ":" + std::to_string(target.port) + "/ipp/print";
    message.groups.push_back(IPPGroup{IPPGroup::Tag::operation,
                                      {{"attributes-charset", {IPPValue::Charset{"utf-8"}}},
                                       {"attributes-natural-language", {IPPValue::NaturalLanguage{"en"}}},
                                       {"printer-uri", {IPPValue::URI{uri}}},
                                       {"requested-attributes", {IPPValue::Keyword{"all"}}}}});
    const std::string body = message.encoded();
    return "POST /ipp/print HTTP/1.1\r\nHost: " + target.host + ":" + std::to_string(target.port) +
           "\r\nContent-Type: application/ipp\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Whether the bytes so far hold a whole HTTP answer: by its Content-Length, or its last chunk. Servers differ on
// closing after "Connection: close", so the client never waits for the close.
bool complete(const std::string& answer) {
    const std::size_t headEnd = answer.find("\r\n\r\n");
    if (headEnd == std::string::npos) return false;
    std::string head = answer.substr(0, headEnd);
    for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t length = head.find("content-length:");
    if (length != std::string::npos)
        return answer.size() - headEnd - 4 >= std::size_t(std::atoll(head.c_str() + length + 15));
    if (head.find("chunked") != std::string::npos) return answer.ends_with("\r\n0\r\n\r\n");
    return false;
}

// One request on a new connection; the answer's size, or 0 when it was not a whole 200 answer.
std::size_t exchange(const Target& target, const std::string& bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    // A server that stops answering costs a failed request, never the run.
    const timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(target.port));
    ::inet_pton(AF_INET, target.host.c_str(), &address.sin_addr);
    std::string answer;
    bool whole = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size())) {
        char buffer[65536];
        while (!whole) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            answer.append(buffer, std::size_t(n));
            whole = complete(answer);
        }
    }
    ::close(fd);
    return whole && answer.starts_with("HTTP/1.1 200") ? answer.size() : 0;
}

void run(benchmark::State& state, const Target& target) {
    const std::string bytes = request(target);
    std::size_t size = 0;
    std::int64_t answered = 0;
    std::int64_t failed = 0;
    for (auto _ : state) {
        const std::size_t received = exchange(target, bytes);
        if (received == 0) {
            ++failed;
        } else {
            size = received;
            ++answered;
        }
    }
    // Only whole 200 answers count; the others are reported beside them.
    state.SetItemsProcessed(answered);
    state.counters["failed"] = double(failed);
    state.counters["answer_bytes"] = benchmark::Counter(double(size), benchmark::Counter::kAvgThreads);
}

void ours(benchmark::State& state) {
    run(state, ourServer());
}

void ippeveprinter(benchmark::State& state) {
    const char* where = std::getenv("QUILLOP_BENCH_IPPEVEPRINTER");
    if (!where) {
        state.SkipWithError("QUILLOP_BENCH_IPPEVEPRINTER is not set (see compare-ippeveprinter.sh)");
        for (auto _ : state) {
        }
        return;
    }
    const std::string text(where);
    const std::size_t colon = text.rfind(':');
    run(state, Target{text.substr(0, colon), std::atoi(text.c_str() + colon + 1)});
}

} // namespace

BENCHMARK(ours)->Name("getPrinterAttributes/quillop")->UseRealTime()->Threads(1)->Threads(4);
// One client only: CUPS 2.4.2's ippeveprinter crashed (SIGSEGV) under four concurrent clients here.
BENCHMARK(ippeveprinter)->Name("getPrinterAttributes/ippeveprinter")->UseRealTime()->Threads(1);
