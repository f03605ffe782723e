#pragma once

#include "Runtime/Cancellation.h"
#include "Runtime/OffThread.h"
#include "Runtime/Time.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace quillop {

// The print server's long work (rendering a markdown text, decoding a picture or a document) runs here, apart
// from the threads that read requests and answer the quick ones (the status, the help, printer attributes): at
// most `limit` pieces at once on the application's thread pool, so that however many come in at once their
// memory stays bounded and a quick answer never waits behind them. The pieces that wait are shared fairly
// between the clients' addresses by work time (AddressTurns): each address has a queue of its own, first come first
// served, and the next piece to run is that of the address that will have had the least time once its waiting
// pieces have run, the pieces that run counting for what they have run so far. So a client that sends now and then,
// or sends small work, goes ahead of those that keep the work busy with many or long pieces, and waits for little
// more than the pieces that run; and an address may have only so many waiting. Callable from any thread.
class LongWork {
public:
    // The most pieces of the server's long work that run at once.
    static constexpr int limit = 2;
    // The most pieces one client address may have waiting. A phone sends a print as one job with the whole
    // document in it; a computer sends one job per print to each queue it has added, and, as CUPS does, the
    // next one only once the last has finished; a program that prints through the API sends its prints one
    // after another. So an honest client has a piece or two waiting for each queue it prints to, and 16 leaves
    // even one that prints to every queue at once far from the bound; a flood from one address holds at most
    // 16 requests' bodies waiting, and its backlog drains in 16 turns.
    static constexpr int maxWaitingPerAddress = 16;
    // What an API request beyond its address's share is told to wait before it comes again: time for a few of
    // the address's waiting pieces (a large picture takes about a second) to have run, so that the request,
    // uploaded again, finds room rather than another refusal.
    static constexpr int retryAfterSeconds = 5;

    // Why a piece of work never ran: its address had its share waiting already, or its client went away (or
    // its job was stopped) before its turn came.
    enum class Skipped { busy, dropped };

private:
    struct State;

public:
    // A place in an address's share of waiting work, taken before the work is handed over (an IPP queue takes
    // it when it answers the request that brings a document, and hands the decoding over when the job's turn
    // comes). It counts as waiting work of its address until then; given up unused, it makes room again.
    class Place {
    public:
        Place(Place&& other) noexcept = default;
        Place& operator=(Place&& other) noexcept;
        ~Place();
        const std::string& address() const { return address_; }

    private:
        friend class LongWork;
        Place(std::shared_ptr<State> state, std::string address);
        void giveUp();

        // None once the work is handed over.
        std::shared_ptr<State> state_;
        std::string address_;
    };

    // How a piece that has its turn is handed to a thread: the application's work pool unless a test holds its
    // own threads.
    using Starter = std::function<void(std::function<void()> drain)>;
    // How the time a piece runs is read, from any thread: the application's clock unless a test keeps its own.
    using Timing = std::function<Instant()>;

    explicit LongWork(int limit = LongWork::limit, int maxWaitingPerAddress = LongWork::maxWaitingPerAddress,
                      Starter starter = &startOnThreadPool, Timing timing = &realTime);

    // The server's long work, which all its queues and the API share.
    static LongWork& shared();

    // A place for a piece of work from `address`, or none when the address has its share waiting already.
    std::optional<Place> reserve(const std::string& address);
    // A place, never refused, for work that had one and waits again after its turn (a print rendered that waits for
    // the printer): so an address may briefly have as many more waiting as run at once.
    Place hold(const std::string& address);
    // The pieces of the address that wait (places taken count), and the pieces that run.
    int waiting(const std::string& address) const;
    int running() const;

    // Hands a piece over in its place: `run(true)` is called on a thread of the pool when its turn comes; when
    // `gone` fires before that, or has fired already, or the work is stopped, the piece leaves its queue at once
    // and `run(false)` is called on the thread that fired it instead. Exactly once either way.
    static void start(Place place, const Cancellation& gone, std::function<void(bool run)> run);

    // For the application's quit, which must not wait for work that nobody will take: every piece that waits is
    // dropped (as when its client goes), every place asked for from now on refused and every piece handed over
    // dropped at once, and the running pieces are told to stop (`stopping`); each ends when it can.
    void stop();
    // Fires when the work is stopped: a running piece that can end early looks at it.
    Cancellation stopping() const;

private:
    // A piece that has its turn: whose it is, and when it began.
    struct Turn;
    static Instant realTime();
    // Runs `first`, then whatever waits, until nothing does.
    static void drain(const std::shared_ptr<State>& state, Turn first);
    // Takes a piece out of its queue when its client has gone before its turn.
    static void drop(const std::weak_ptr<State>& weak, const std::string& address, std::uint64_t ticket);

    std::shared_ptr<State> state_;
};

// What a piece of long work came to: its value, or why it never ran.
template <typename Value> using LongWorkOutcome = std::variant<Value, LongWork::Skipped>;

// An awaitable that runs `work` as long work in `place` (none: the address had its share waiting, and the work
// is refused) and resumes the awaiting coroutine on its own thread, exactly once, with the work's value (or its
// error), or with why it never ran. A work whose `gone` fires before its turn is dropped, and the coroutine
// resumed at once. As offThread, the awaiter lives in the suspended coroutine's frame, and the resumption is
// queued to an object of that frame, so that it never comes once the frame is gone.
template <typename Work> auto longWork(std::optional<LongWork::Place> place, Cancellation gone, Work work) {
    using Value = std::invoke_result_t<Work&>;
    // Set by the thread that then runs the round trip, before it does: the work sees it on that same thread.
    auto skipped = std::make_shared<std::optional<LongWork::Skipped>>();
    auto turn = [work = std::move(work), skipped]() mutable -> LongWorkOutcome<Value> {
        if (*skipped) return **skipped;
        return work();
    };
    auto start = [place = std::move(place), gone = std::move(gone), skipped](std::function<void()> roundTrip) mutable {
        if (!place) {
            *skipped = LongWork::Skipped::busy;
            roundTrip();
            return;
        }
        LongWork::start(std::move(*place), gone, [roundTrip = std::move(roundTrip), skipped](bool run) {
            if (!run) *skipped = LongWork::Skipped::dropped;
            roundTrip();
        });
    };
    return OffThread<decltype(turn), decltype(start)>(std::move(turn), std::move(start));
}

} // namespace quillop
