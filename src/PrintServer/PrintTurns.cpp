#include "PrintServer/PrintTurns.h"

#include "PrintServer/AddressTurns.h"
#include "PrintServer/HTTPText.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace quillop {

struct PrintTurns::State {
    struct Waiting {
        std::uint64_t ticket = 0;
        std::function<void(std::optional<Turn>)> granted;
        // Its place in the address's share of waiting work, given up when its turn comes.
        std::optional<LongWork::Place> place;
    };
    // A printer with a print at it, and the prints that wait for it.
    struct Printer {
        AddressTurns<Waiting> waiting;
    };

    explicit State(LongWork& share) : share(share) {}

    LongWork& share;
    mutable std::mutex mutex;
    std::map<std::string, Printer> printers;
    std::uint64_t nextTicket = 1;
    bool stopped = false;
};

PrintTurns::Turn::Turn(std::shared_ptr<State> state, std::string printer)
    : state_(std::move(state)), printer_(std::move(printer)) {}

PrintTurns::Turn& PrintTurns::Turn::operator=(Turn&& other) noexcept {
    if (this != &other) {
        end();
        state_ = std::move(other.state_);
        printer_ = std::move(other.printer_);
    }
    return *this;
}

PrintTurns::Turn::~Turn() {
    end();
}

void PrintTurns::Turn::end() {
    if (!state_) return;
    const std::shared_ptr<State> state = std::move(state_);
    std::optional<State::Waiting> next;
    {
        std::lock_guard lock(state->mutex);
        const auto printer = state->printers.find(printer_);
        if (printer->second.waiting.empty()) {
            state->printers.erase(printer);
        } else {
            next = printer->second.waiting.pop();
            printer->second.waiting.charge(next->place->address(), 1);
        }
    }
    if (!next) return;
    // Outside the lock: the place goes back to the share, and the next print may end its turn at once.
    next->place.reset();
    next->granted(Turn(state, printer_));
}

PrintTurns::PrintTurns(LongWork& share) : state_(std::make_shared<State>(share)) {}

PrintTurns& PrintTurns::shared() {
    static PrintTurns turns(LongWork::shared());
    return turns;
}

std::string PrintTurns::printerKey(const std::optional<std::string>& printer) {
    if (!printer) return {};
    // As the application matches names: case and runs of white space do not tell printers apart.
    std::string key;
    for (const char c : http::lowercased(*printer)) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
        if (!space) {
            key += c;
        } else if (!key.empty() && key.back() != ' ') {
            key += ' ';
        }
    }
    if (!key.empty() && key.back() == ' ') key.pop_back();
    // An empty name is still a name: it is not the default printer.
    return "=" + key;
}

void PrintTurns::request(const std::string& printer, const std::string& address, const Cancellation& gone,
                         std::function<void(std::optional<Turn>)> granted) {
    if (gone.isCancelled()) {
        granted(std::nullopt);
        return;
    }
    std::uint64_t ticket = 0;
    bool stopped = false;
    {
        std::lock_guard lock(state_->mutex);
        stopped = state_->stopped;
        if (!stopped) {
            auto [found, free] = state_->printers.try_emplace(printer);
            if (free) {
                // The print at the printer counts in its address's turns as those that wait for it.
                found->second.waiting.charge(address, 1);
            } else {
                ticket = state_->nextTicket++;
                found->second.waiting.push(address,
                                           State::Waiting{ticket, std::move(granted), state_->share.hold(address)});
            }
        }
    }
    if (stopped) {
        granted(std::nullopt);
        return;
    }
    if (ticket == 0) {
        granted(Turn(state_, printer));
        return;
    }
    // Outside the lock: a token cancelled meanwhile calls back at once. Once the print has its turn, the call
    // finds nothing to take.
    gone.onCancel(
        [weak = std::weak_ptr<State>(state_), printer, address, ticket] { drop(weak, printer, address, ticket); });
}

void PrintTurns::drop(const std::weak_ptr<State>& weak, const std::string& printer, const std::string& address,
                      std::uint64_t ticket) {
    const std::shared_ptr<State> state = weak.lock();
    if (!state) return;
    std::optional<State::Waiting> dropped;
    {
        std::lock_guard lock(state->mutex);
        const auto found = state->printers.find(printer);
        if (found == state->printers.end()) return;
        dropped =
            found->second.waiting.take(address, [ticket](const auto& waiting) { return waiting.ticket == ticket; });
    }
    if (!dropped) return;
    dropped->place.reset();
    dropped->granted(std::nullopt);
}

int PrintTurns::waiting(const std::string& address) const {
    std::lock_guard lock(state_->mutex);
    int count = 0;
    for (const auto& [printer, waiting] : state_->printers) count += int(waiting.waiting.count(address));
    return count;
}

void PrintTurns::stop() {
    std::vector<State::Waiting> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopped = true;
        for (auto& [printer, waiting] : state_->printers)
            while (!waiting.waiting.empty()) dropped.push_back(waiting.waiting.pop());
    }
    for (State::Waiting& waiting : dropped) {
        waiting.place.reset();
        waiting.granted(std::nullopt);
    }
}

} // namespace quillop
