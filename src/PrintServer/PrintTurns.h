#pragma once

#include "PrintServer/LongWork.h"
#include "Runtime/Cancellation.h"
#include "Runtime/OffThread.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace quillop {

// The API's prints on their way to the history or the printer: each printer is handed one print at a time, and
// the prints that wait for one take turns by their clients' addresses, by the count of prints each address has had
// at it, each one's in the order they came, so that a flood of prints from one address never holds another's print
// back by more than one of its own. A print that
// waits takes a place in its address's share of waiting work (LongWork), which so bounds how many an address may
// have waiting for the history and the printer as well as for rendering. A print whose client goes before its turn
// leaves at once. Callable from any thread.
class PrintTurns {
private:
    struct State;

public:
    // A printer's turn, held while its print is handed over; when it goes, the next print waiting for the printer
    // has its turn.
    class Turn {
    public:
        Turn(Turn&& other) noexcept = default;
        Turn& operator=(Turn&& other) noexcept;
        ~Turn();

    private:
        friend class PrintTurns;
        Turn(std::shared_ptr<State> state, std::string printer);
        void end();

        std::shared_ptr<State> state_;
        std::string printer_;
    };

    explicit PrintTurns(LongWork& share);

    // The turns of the server's prints, which every API the application serves shares.
    static PrintTurns& shared();

    // Which printer a print goes to, as the application finds it: a name in any case and spacing, an identifier, or
    // none for the default printer.
    static std::string printerKey(const std::optional<std::string>& printer);

    // Asks for the turn of `printer` (a printerKey) for a print from `address`. `granted` is called exactly once:
    // with the turn, at once when no print is at the printer, else when the turn comes, on the thread that ended
    // the turn before; or with none when `gone` fires before that (on the thread that fired it), or when the turns
    // are stopped.
    void request(const std::string& printer, const std::string& address, const Cancellation& gone,
                 std::function<void(std::optional<Turn>)> granted);

    // The prints of the address that wait for a printer.
    int waiting(const std::string& address) const;

    // For the application's quit: every print that waits is told at once that it never had its turn, and so is
    // every print that asks from now on; the prints at the printers are not touched.
    void stop();

private:
    static void drop(const std::weak_ptr<State>& weak, const std::string& printer, const std::string& address,
                     std::uint64_t ticket);

    std::shared_ptr<State> state_;
};

// An awaitable that waits for the turn of `printer` in `turns` and resumes the awaiting coroutine on its own
// thread, exactly once, with the turn, or with none when the print never had it (its client went, or the waiting
// prints were dropped). As longWork, the resumption is queued to an object of the suspended coroutine's frame.
inline auto printTurn(PrintTurns& turns, std::string printer, std::string address, Cancellation gone) {
    auto granted = std::make_shared<std::optional<PrintTurns::Turn>>();
    auto take = [granted]() -> std::optional<PrintTurns::Turn> { return std::move(*granted); };
    auto start = [&turns, printer = std::move(printer), address = std::move(address), gone = std::move(gone),
                  granted](std::function<void()> roundTrip) {
        turns.request(printer, address, gone,
                      [granted, roundTrip = std::move(roundTrip)](std::optional<PrintTurns::Turn> turn) {
                          *granted = std::move(turn);
                          roundTrip();
                      });
    };
    return OffThread<decltype(take), decltype(start)>(std::move(take), std::move(start));
}

} // namespace quillop
