// A flood of pictures against the application itself (headless, simulating, the local API and AirPrint on), with
// small prints from another address beside it: how long the small prints wait for their answers while the
// flood's pictures are decoded. Every case runs on every program named in QUILLOP_BENCH_PROGRAMS
// ("before=/path/quillop,after=/path/quillop"; by default the application of this build, as "after"), one after
// another in one run, so that the figures share the machine's load. Each case starts the program afresh in a
// private home folder, on loopback.
//
//   picture flood   520 pictures of 8000 × 8000 pixels (a PNG of 7.8 KB, some seconds of decoding each) sent to
//                   /api/print/image from two addresses, each keeping up to 250 on connections of their own at
//                   once and sending a refused one again once it may (after its Retry-After, else a second),
//                   until all have printed. From a third address, 5 s after the flood began, a small markdown
//                   print every second, 20 in all, each on a connection of its own: how long each waited for its
//                   answer (the worst, how many over 1, 2 and 10 s); how long one picture takes alone, and how
//                   long the flood took to print and how many of its requests were refused on the way.
//
// QUILLOP_BENCH_PICTURES sets how many pictures the flood sends (default 520). Pin it to two cores with taskset.
#include "FloodPicture.h"
#include "RunningApplication.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace quillop;
using namespace quillop::bench;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

namespace {

int pictureCount() {
    const char* value = std::getenv("QUILLOP_BENCH_PICTURES");
    return value ? std::atoi(value) : 520;
}

std::string pictureRequest(const std::string& png) {
    return "POST /api/print/image?title=flood HTTP/1.1\r\nHost: localhost\r\nContent-Type: image/png\r\n"
           "Content-Length: " +
           std::to_string(png.size()) + "\r\n\r\n" + png;
}

std::string markdownRequest(int number) {
    const std::string body = "# Note " + std::to_string(number) + "\n- [ ] milk\n";
    return "POST /api/print/markdown?title=note-" + std::to_string(number) +
           " HTTP/1.1\r\nHost: localhost\r\nContent-Type: text/markdown\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Seconds from a Retry-After header, or none.
int retryAfter(const std::string& answer) {
    const std::size_t at = answer.find("\r\nRetry-After: ");
    return at == std::string::npos ? 0 : std::atoi(answer.c_str() + at + 15);
}

// One address's flood: up to `atOnce` requests on connections of their own at a time, each refused or unanswered
// one sent again once it may, until `total` have been answered 200 (or `limit` has passed).
class Flood {
public:
    Flood(std::string from, int port, std::string request, int total, int atOnce)
        : from_(std::move(from)), port_(port), request_(std::move(request)), total_(total), atOnce_(atOnce) {}

    void start(SteadyClock::time_point began) {
        began_ = began;
        thread_ = std::thread([this] { run(); });
    }
    void join() {
        if (thread_.joinable()) thread_.join();
    }

    int printed() const { return printed_; }
    int refused() const { return refused_; }
    int unanswered() const { return unanswered_; }
    double doneAfter() const { return doneAfter_; }

private:
    struct Open {
        int fd;
        std::string answer;
    };

    void run() {
        std::vector<Open> open;
        std::deque<SteadyClock::time_point> again;
        int fresh = total_;
        while (printed_ < total_ && secondsSince(began_) < 1800) {
            while (int(open.size()) < atOnce_ &&
                   (fresh > 0 || (!again.empty() && again.front() <= SteadyClock::now()))) {
                if (fresh > 0) {
                    --fresh;
                } else {
                    again.pop_front();
                }
                const int fd = connectFrom(from_.c_str(), port_, true);
                if (fd < 0 || !sendAll(fd, request_)) {
                    if (fd >= 0) ::close(fd);
                    ++unanswered_;
                    again.push_back(SteadyClock::now() + 1s);
                    continue;
                }
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
                open.push_back({fd, {}});
            }
            std::vector<pollfd> polled;
            for (const Open& o : open) polled.push_back({o.fd, POLLIN, 0});
            ::poll(polled.data(), polled.size(), 50);
            for (std::size_t i = open.size(); i-- > 0;) {
                if (!(polled[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[16'384];
                ssize_t n;
                while ((n = ::recv(open[i].fd, buffer, sizeof buffer, 0)) > 0)
                    open[i].answer.append(buffer, std::size_t(n));
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
                // Closed: the answer is whole, or there is none.
                ::close(open[i].fd);
                const std::string answer = std::move(open[i].answer);
                open.erase(open.begin() + std::ptrdiff_t(i));
                const int status = statusOf(answer);
                if (status == 200) {
                    ++printed_;
                    continue;
                }
                if (status == 503) {
                    ++refused_;
                } else {
                    ++unanswered_;
                }
                const int wait = retryAfter(answer);
                again.push_back(SteadyClock::now() + (wait > 0 ? std::chrono::seconds(wait) : 1s));
            }
        }
        for (const Open& o : open) ::close(o.fd);
        doneAfter_ = secondsSince(began_);
    }

    std::string from_;
    int port_;
    std::string request_;
    int total_;
    int atOnce_;
    SteadyClock::time_point began_;
    std::atomic<int> printed_{0};
    std::atomic<int> refused_{0};
    std::atomic<int> unanswered_{0};
    std::atomic<double> doneAfter_{0};
    std::thread thread_;
};

void pictureFloodCase(benchmark::State& state, const std::string& program) {
    const std::string picture = floodPicture();
    const std::string request = pictureRequest(picture);
    const int pictures = pictureCount();
    for (auto _ : state) {
        state.counters["picture_KB"] = double(picture.size()) / 1000.0;
        Application app(program, freePort());
        const auto alone = SteadyClock::now();
        const bool aloneOK = statusOf(exchange("127.0.3.8", app.port(), request, 120s)) == 200;
        state.counters["picture alone_s"] = secondsSince(alone);

        std::vector<std::unique_ptr<Flood>> floods;
        for (const char* from : {"127.0.3.1", "127.0.3.2"})
            floods.push_back(std::make_unique<Flood>(from, app.port(), request, pictures / 2, 250));
        const auto began = SteadyClock::now();
        for (auto& flood : floods) flood->start(began);

        // The small prints, each on a thread of its own so that none waits for the one before.
        constexpr int small = 20;
        std::vector<double> waits(small, -1);
        std::vector<std::thread> prints;
        std::this_thread::sleep_for(5s);
        for (int i = 0; i < small; ++i) {
            prints.emplace_back([&, i] {
                const auto sent = SteadyClock::now();
                const std::string answer = exchange("127.0.3.9", app.port(), markdownRequest(i), 1800s);
                if (statusOf(answer) == 200) waits[std::size_t(i)] = secondsSince(sent);
            });
            std::this_thread::sleep_for(1s);
        }
        for (auto& print : prints) print.join();
        for (auto& flood : floods) flood->join();

        double worst = 0;
        int over1 = 0;
        int over2 = 0;
        int over10 = 0;
        int unanswered = 0;
        for (double wait : waits) {
            if (wait < 0) {
                ++unanswered;
                continue;
            }
            worst = std::max(worst, wait);
            over1 += wait > 1;
            over2 += wait > 2;
            over10 += wait > 10;
        }
        state.counters["small worst_s"] = worst;
        state.counters["small over 1 s"] = over1;
        state.counters["small over 2 s"] = over2;
        state.counters["small over 10 s"] = over10;
        state.counters["small not answered 200"] = unanswered;
        int printed = 0;
        int refused = 0;
        int floodUnanswered = 0;
        double done = 0;
        for (auto& flood : floods) {
            printed += flood->printed();
            refused += flood->refused();
            floodUnanswered += flood->unanswered();
            done = std::max(done, flood->doneAfter());
        }
        state.counters["flood printed"] = printed;
        state.counters["flood refused 503"] = refused;
        state.counters["flood closed unanswered"] = floodUnanswered;
        state.counters["flood all printed_s"] = done;
        state.SetLabel(aloneOK ? "" : "the picture alone was not printed");
    }
}

} // namespace

int main(int argc, char** argv) {
    return runOnEveryProgram({{"PictureFlood/two_addresses", pictureFloodCase}}, argc, argv);
}
