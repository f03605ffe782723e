// What hostile input on the print port costs the server: each case is one attack from the network, run once,
// reporting its peak memory above the process's resting size, or the time it takes.
//
//   markdown        one markdown print of 1,000,000 lines of "line" (5 MB) through the real server
//   slow clients    32 clients that send one byte every 20 s, and one normal request beside them (virtual time)
//   tall PDF        a PDF of 10,000 tall blank pages, decoded until the decoder gives up
//   chunked uploads 32 chunked uploads of 24 MB at once, and what stays resident after them
//   raster bomb     an 18 KB PWG raster that declares 16,384 × 16,384 grey pixels, every line repeated
//
// QUILLOP_HOSTILE_MARKDOWN_BYTES and QUILLOP_HOSTILE_PDF_PAGES scale the first and third case down. Each case's
// label gives the figure the same case had before the server bounded its work (measured with this program on
// the code before those changes, scaled down where the whole case would not fit the machine or the day).
#include "../../tests/PrintRendering/PdfWriting.h"
#include "../../tests/support/ProcessMemory.h"
#include "LoopbackSockets.h"
#include "PrintRendering/DocumentPages.h"
#include "PrintServer/HTTPServer.h"
#include "PrintServer/PrintAPI.h"
#include "PrintServer/PrintBackend.h"
#include "Runtime/VirtualClock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace quillop;
using namespace quillop::bench;
using namespace std::chrono_literals;

namespace {

// Resident memory of the process: now, and the peak since the last reset.
const test::ProcessMemory memory;
long residentKiB() {
    return memory.residentKiB();
}
long peakKiB() {
    return memory.peakKiB();
}
void resetPeak() {
    memory.resetPeak();
}
double mebibytes(long kib) {
    return double(kib) / 1024.0;
}

std::size_t envSize(const char* name, std::size_t fallback) {
    const char* value = std::getenv(name);
    return value ? std::size_t(std::strtoull(value, nullptr, 10)) : fallback;
}

void pumpUntil(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
}

class SimulatingBackend final : public PrintBackend {
public:
    QCoro::Task<std::optional<PrinterReport>> status(std::optional<std::string>) override { co_return PrinterReport{}; }
    std::shared_ptr<const PrinterReport> currentReport() override { return report_; }
    QCoro::Task<PrintOutcome> print(PrintJob) override { co_return PrintOutcome::simulated; }

private:
    const std::shared_ptr<const PrinterReport> report_ = std::make_shared<const PrinterReport>();
};

// A server on a loopback port that reports its port once it listens.
struct RunningServer {
    std::atomic<int> port{0};
    std::unique_ptr<HTTPServer> server;

    RunningServer(HTTPServer::Handler handler, HTTPServerOptions options = {}) {
        server = std::make_unique<HTTPServer>(
            0,
            [this](const HTTPServerState& state) {
                if (state.kind == HTTPServerState::Kind::listening) port = state.port;
            },
            std::move(handler), options);
        server->start();
        pumpUntil([this] { return port != 0; });
    }
    ~RunningServer() {
        server.reset();
        // The queue retires through the main thread's events.
        for (int i = 0; i < 50; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
};

int statusOf(const std::string& answer) {
    return answer.size() > 12 ? std::atoi(answer.c_str() + 9) : 0;
}

// One request in a thread of its own while the main thread serves events; the answer's status.
int requestOnce(int port, const std::function<void(int fd)>& send) {
    std::atomic<bool> done{false};
    int status = 0;
    std::thread client([&] {
        const int fd = connectFrom("127.0.0.1", port, true);
        send(fd);
        status = statusOf(readAll(fd));
        ::close(fd);
        done = true;
    });
    pumpUntil([&] { return done.load(); });
    client.join();
    return status;
}

void Markdown(benchmark::State& state) {
    const std::size_t bytes = envSize("QUILLOP_HOSTILE_MARKDOWN_BYTES", 5'000'000);
    std::string body;
    body.reserve(bytes);
    while (body.size() + 5 <= bytes) body += "line\n";
    RunningServer running([api = PrintAPI{std::make_shared<SimulatingBackend>()}](HTTPRequest request) {
        return api.handle(std::move(request));
    });
    for (auto _ : state) {
        const long resting = residentKiB();
        resetPeak();
        const auto started = std::chrono::steady_clock::now();
        const int status = requestOnce(running.port, [&](int fd) {
            sendAll(fd,
                    "POST /api/print/markdown HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
            sendAll(fd, body);
        });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.counters["peak_MiB"] = mebibytes(peakKiB() - resting);
        state.counters["seconds"] = seconds;
        state.counters["status"] = status;
        state.counters["body_MB"] = double(body.size()) / 1e6;
        state.SetLabel("before: 1,776 MiB and 14.6 s for 0.5 MB, 7,095 MiB and 92.5 s for 2 MB (5 MB: ~17.7 GiB)");
    }
}

// 32 clients, each sending one byte of its request line every 20 s and reconnecting whenever the server closes
// it, and one normal request sent 1 s after them; the server's clock is virtual.
void SlowClients(benchmark::State& state) {
    const bool manyAddresses = state.range(0) != 0;
    for (auto _ : state) {
        VirtualClock clock;
        HTTPServerOptions options;
        options.clock = &clock;
        options.ownThreads = false;
        RunningServer running([](HTTPRequest) -> QCoro::Task<HTTPResponse> { co_return HTTPResponse::text("ok\n"); },
                              options);
        auto pump = [] {
            for (int i = 0; i < 10; ++i) {
                QCoreApplication::sendPostedEvents(nullptr, 0);
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            }
        };
        std::vector<std::string> addresses;
        for (int i = 0; i < 32; ++i)
            addresses.push_back(manyAddresses ? "127.0.0." + std::to_string(10 + i) : std::string("127.0.0.1"));
        const std::string requestLine = "GET /slow HTTP/1.1\r\n";
        struct Slow {
            int fd;
            std::size_t sent;
        };
        std::vector<Slow> slow;
        for (const auto& address : addresses) slow.push_back({connectFrom(address.c_str(), running.port, false), 0});
        pump();

        int normal = -1;
        std::string answer;
        const int limit = 600;
        int waited = limit;
        for (int second = 0; second <= limit; ++second) {
            for (std::size_t i = 0; i < slow.size(); ++i) {
                char scratch[256];
                const ssize_t n = ::recv(slow[i].fd, scratch, sizeof scratch, 0);
                if (n == 0 || (n < 0 && errno != EAGAIN)) {
                    ::close(slow[i].fd);
                    slow[i] = {connectFrom(addresses[i].c_str(), running.port, false), 0};
                }
                if (second % 20 == 0) {
                    const char byte = requestLine[slow[i].sent % requestLine.size()];
                    if (::send(slow[i].fd, &byte, 1, MSG_NOSIGNAL) == 1) ++slow[i].sent;
                }
            }
            if (second == 1) {
                normal = connectFrom("127.0.0.2", running.port, false);
                sendAll(normal, "GET /normal HTTP/1.1\r\n\r\n");
            }
            pump();
            if (normal >= 0) {
                char scratch[4096];
                ssize_t n;
                while ((n = ::recv(normal, scratch, sizeof scratch, 0)) > 0) answer.append(scratch, std::size_t(n));
                if (!answer.empty()) {
                    waited = second - 1;
                    break;
                }
            }
            clock.advance(1s);
        }
        for (const Slow& s : slow) ::close(s.fd);
        if (normal >= 0) ::close(normal);
        // The connections live on after the server until each has ended, on this clock.
        running.server.reset();
        for (int round = 0; round < 10; ++round) {
            pump();
            clock.advance(120s);
        }
        pump();
        state.counters["normal_wait_s"] = waited;
        state.counters["answered"] = answer.empty() ? 0 : 1;
        state.SetLabel("before: not answered within 600 s");
    }
}

void TallBlankPdf(benchmark::State& state) {
    const int pages = int(envSize("QUILLOP_HOSTILE_PDF_PAGES", 10'000));
    const std::string document = test::tallBlankPdf(pages);
    const std::vector<std::uint8_t> pdf(document.begin(), document.end());
    for (auto _ : state) {
        int decoded = 0;
        std::string ended = "done";
        const auto started = std::chrono::steady_clock::now();
        try {
            DocumentPages::rows(pdf, DocumentFormat::pdf, 384, 1, Tone::standard(), &decoded);
        } catch (const std::exception& error) {
            ended = error.what();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.counters["seconds"] = seconds;
        state.counters["pages_in_file"] = pages;
        state.counters["pdf_MB"] = double(pdf.size()) / 1e6;
        state.SetLabel(ended + " (before: 21.7 s for 20 pages, so about 3 hours for 10,000, never aborted)");
    }
}

void ChunkedUploads(benchmark::State& state) {
    constexpr int clients = 32;
    constexpr std::size_t bodyBytes = 24u << 20;
    RunningServer running([](HTTPRequest request) -> QCoro::Task<HTTPResponse> {
        co_return HTTPResponse::text(std::to_string(request.body.size()) + "\n");
    });
    const std::string chunk = std::string("10000\r\n") + std::string(0x10000, 'x') + "\r\n";
    for (auto _ : state) {
        const long resting = residentKiB();
        resetPeak();
        std::atomic<int> finished{0};
        std::atomic<int> answered{0};
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&] {
                const int fd = connectFrom("127.0.0.1", running.port, true);
                bool ok = sendAll(fd, "POST /upload HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n");
                for (std::size_t sent = 0; ok && sent < bodyBytes; sent += 0x10000) ok = sendAll(fd, chunk);
                if (ok) sendAll(fd, "0\r\n\r\n");
                if (statusOf(readAll(fd)) == 200) ++answered;
                ::close(fd);
                ++finished;
            });
        }
        pumpUntil([&] { return finished == clients; });
        for (auto& t : threads) t.join();
        const long peak = peakKiB();
        // What the process keeps once every upload is answered and its memory is free.
        for (int i = 0; i < 100; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        std::this_thread::sleep_for(200ms);
        state.counters["peak_MiB"] = mebibytes(peak - resting);
        state.counters["after_MiB"] = mebibytes(residentKiB() - resting);
        state.counters["answered"] = double(answered.load());
        state.SetLabel("before: peak 1,487 to 2,129 MiB, up to 577 MiB resident after");
    }
}

// A PWG raster page of 16,384 × 16,384 grey pixels whose lines are each repeated 256 times: 64 line groups.
std::vector<std::uint8_t> rasterBomb() {
    constexpr std::uint32_t side = 16'384;
    std::vector<std::uint8_t> out{'R', 'a', 'S', '2'};
    std::vector<std::uint8_t> header(1796, 0);
    auto put = [&](std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) header[offset + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
    };
    put(372, side);
    put(376, side);
    put(384, 8);
    put(388, 8);
    put(400, 18);
    out.insert(out.end(), header.begin(), header.end());
    for (std::uint32_t group = 0; group < side / 256; ++group) {
        out.push_back(255);
        for (std::uint32_t run = 0; run < side / 128; ++run) {
            out.push_back(127);
            out.push_back(std::uint8_t(group % 2 ? 0 : 255));
        }
    }
    return out;
}

void RasterBomb(benchmark::State& state) {
    const std::vector<std::uint8_t> bomb = rasterBomb();
    for (auto _ : state) {
        const long resting = residentKiB();
        resetPeak();
        std::string ended = "done";
        int decoded = 0;
        std::size_t rows = 0;
        try {
            rows = DocumentPages::rows(bomb, DocumentFormat::pwgRaster, 384, 1, Tone::standard(), &decoded).size();
        } catch (const std::exception& error) {
            ended = error.what();
        }
        state.counters["peak_MiB"] = mebibytes(peakKiB() - resting);
        state.counters["file_KB"] = double(bomb.size()) / 1e3;
        state.counters["rows"] = double(rows);
        state.SetLabel(ended + " (before: peak 1,568 MiB, 4.8 s)");
    }
}

BENCHMARK(Markdown)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(SlowClients)->Arg(0)->Arg(1)->ArgName("many_addresses")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(TallBlankPdf)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(ChunkedUploads)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(RasterBomb)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
