#include "PrintServer/LongWork.h"

#include "PrintServer/AddressTurns.h"
#include "Runtime/Contract.h"
#include "Runtime/RealClock.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace quillop {

struct LongWork::Turn {
    std::string address;
    // In the turns' measure: nanoseconds of the timing.
    std::int64_t began = 0;
    std::function<void(bool)> run;
};

struct LongWork::State {
    struct Waiting {
        std::uint64_t ticket = 0;
        std::string address;
        std::function<void(bool)> run;
    };

    State(int limit, int maxWaiting, Starter starter, Timing timing)
        : limit(limit), maxWaiting(maxWaiting), starter(std::move(starter)), timing(std::move(timing)) {}

    const int limit;
    const int maxWaiting;
    const Starter starter;
    const Timing timing;

    // Fired by stop; once it has fired, nothing more waits or starts.
    CancelSource stopping;

    mutable std::mutex mutex;
    bool stopped = false;
    int running = 0;
    // Places taken and not yet handed over, by address.
    std::map<std::string, int> reserved;
    AddressTurns<Waiting> waiting;
    std::uint64_t nextTicket = 1;

    // The time in the turns' measure.
    std::int64_t now() const { return timing().time_since_epoch().count(); }

    // Under the lock.
    int waitingOf(const std::string& address) const {
        auto found = reserved.find(address);
        return (found == reserved.end() ? 0 : found->second) + int(waiting.count(address));
    }
    void unreserve(const std::string& address) {
        auto found = reserved.find(address);
        if (--found->second == 0) reserved.erase(found);
    }
};

Instant LongWork::realTime() {
    return RealClock::shared().now();
}

void LongWork::drain(const std::shared_ptr<State>& state, Turn first) {
    // A thread of the pool stays with the long work while there is any, so the running count changes only here
    // and where a piece starts with room to spare.
    Turn turn = std::move(first);
    while (true) {
        turn.run(true);
        // Whatever the work held goes outside the lock.
        turn.run = nullptr;
        std::lock_guard lock(state->mutex);
        // Read under the lock, so that the times the turns see never go back.
        const std::int64_t now = state->now();
        // The time the piece ran counts for its address.
        state->waiting.end(turn.address, turn.began, now);
        if (state->waiting.empty()) {
            --state->running;
            return;
        }
        State::Waiting next = state->waiting.pop(now);
        state->waiting.begin(next.address, now);
        turn = Turn{std::move(next.address), now, std::move(next.run)};
    }
}

void LongWork::drop(const std::weak_ptr<State>& weak, const std::string& address, std::uint64_t ticket) {
    // Nothing once the piece has started.
    std::shared_ptr<State> state = weak.lock();
    if (!state) return;
    std::optional<State::Waiting> dropped;
    {
        std::lock_guard lock(state->mutex);
        dropped = state->waiting.take(address, [ticket](const auto& waiting) { return waiting.ticket == ticket; });
    }
    if (dropped) dropped->run(false);
}

LongWork::Place::Place(std::shared_ptr<State> state, std::string address)
    : state_(std::move(state)), address_(std::move(address)) {}

LongWork::Place& LongWork::Place::operator=(Place&& other) noexcept {
    if (this != &other) {
        giveUp();
        state_ = std::move(other.state_);
        address_ = std::move(other.address_);
    }
    return *this;
}

LongWork::Place::~Place() {
    giveUp();
}

void LongWork::Place::giveUp() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->unreserve(address_);
    state_.reset();
}

LongWork::LongWork(int limit, int maxWaitingPerAddress, Starter starter, Timing timing)
    : state_(std::make_shared<State>(limit, maxWaitingPerAddress, std::move(starter), std::move(timing))) {}

LongWork& LongWork::shared() {
    static LongWork server;
    return server;
}

std::optional<LongWork::Place> LongWork::reserve(const std::string& address) {
    std::lock_guard lock(state_->mutex);
    if (state_->stopped || state_->waitingOf(address) >= state_->maxWaiting) return std::nullopt;
    ++state_->reserved[address];
    return Place(state_, address);
}

LongWork::Place LongWork::hold(const std::string& address) {
    std::lock_guard lock(state_->mutex);
    ++state_->reserved[address];
    return Place(state_, address);
}

int LongWork::waiting(const std::string& address) const {
    std::lock_guard lock(state_->mutex);
    return state_->waitingOf(address);
}

int LongWork::running() const {
    std::lock_guard lock(state_->mutex);
    return state_->running;
}

void LongWork::start(Place place, const Cancellation& gone, std::function<void(bool run)> run) {
    QUILLOP_REQUIRE(place.state_, "a place is handed over once");
    const std::shared_ptr<State> state = std::move(place.state_);
    const std::string& address = place.address_;
    if (gone.isCancelled()) {
        {
            std::lock_guard lock(state->mutex);
            state->unreserve(address);
        }
        run(false);
        return;
    }
    std::uint64_t ticket = 0;
    bool stopped = false;
    std::int64_t now = 0;
    {
        std::lock_guard lock(state->mutex);
        now = state->now();
        state->unreserve(address);
        // Pieces wait only while all the room is taken, so with room to spare nothing is ahead of this one.
        if (state->stopped) {
            stopped = true;
        } else if (state->running < state->limit) {
            ++state->running;
            state->waiting.begin(address, now);
        } else {
            ticket = state->nextTicket++;
            state->waiting.push(address, State::Waiting{ticket, address, std::move(run)});
        }
    }
    if (stopped) {
        run(false);
        return;
    }
    if (ticket == 0) {
        state->starter([state, turn = Turn{address, now, std::move(run)}]() mutable { drain(state, std::move(turn)); });
        return;
    }
    // Outside the lock: a token cancelled meanwhile calls back at once. Once the piece has started, the call
    // finds nothing to take.
    gone.onCancel([weak = std::weak_ptr<State>(state), address, ticket] { drop(weak, address, ticket); });
}

void LongWork::stop() {
    std::vector<State::Waiting> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopped = true;
        while (!state_->waiting.empty()) dropped.push_back(state_->waiting.pop());
    }
    // Outside the lock, as when their clients go.
    for (State::Waiting& piece : dropped) piece.run(false);
    state_->stopping.cancel();
}

Cancellation LongWork::stopping() const {
    return state_->stopping.token();
}

} // namespace quillop
