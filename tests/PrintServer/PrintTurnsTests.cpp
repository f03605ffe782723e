// The turns of the prints at their printers, without a server: one print at a time at each printer, the addresses
// taking turns by the prints each has had, each waiting print holding a place in its address's share, and the ways a
// waiting print leaves.
#include "PrintServer/PrintTurns.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace quillop;

namespace {

// The prints asked for, by name: the turn each has, and the order in which they heard of it.
struct AskedPrints {
    LongWork share{2, 3, [](std::function<void()>) {}};
    PrintTurns turns{share};
    std::map<std::string, std::optional<PrintTurns::Turn>> held;
    std::vector<std::string> heard;

    void ask(const std::string& name, const std::string& printer, const std::string& address,
             const Cancellation& gone = {}) {
        turns.request(printer, address, gone, [this, name](std::optional<PrintTurns::Turn> turn) {
            heard.push_back(name + (turn ? "" : " dropped"));
            if (turn) held.insert_or_assign(name, std::move(turn));
        });
    }
    void done(const std::string& name) { held.erase(name); }
    // The turns still held end without handing any over.
    ~AskedPrints() { turns.stop(); }
};

TEST(PrintTurns, OnePrintAtATimeAtEachPrinterTheAddressesTakingTurns) {
    AskedPrints prints;
    const std::string desk = PrintTurns::printerKey(std::nullopt);
    const std::string notch = PrintTurns::printerKey("Notch");
    prints.ask("a1", desk, "a");
    prints.ask("n1", notch, "b");
    for (const char* name : {"a2", "a3"}) prints.ask(name, desk, "a");
    prints.ask("b1", desk, "b");
    EXPECT_EQ(prints.heard, (std::vector<std::string>{"a1", "n1"}));
    // Waiting prints hold places in their addresses' shares; the one at the printer does not.
    EXPECT_EQ(prints.share.waiting("a"), 2);
    EXPECT_EQ(prints.turns.waiting("b"), 1);
    std::optional<LongWork::Place> last = prints.share.reserve("a");
    EXPECT_TRUE(last);
    EXPECT_FALSE(prints.share.reserve("a"));
    last.reset();

    // The print at the printer counts for its address: b, which has had none, goes first.
    for (const char* name : {"a1", "b1", "a2", "a3"}) prints.done(name);
    EXPECT_EQ(prints.heard, (std::vector<std::string>{"a1", "n1", "b1", "a2", "a3"}));
    EXPECT_EQ(prints.share.waiting("a"), 0);
    EXPECT_EQ(prints.share.waiting("b"), 0);
    // The printer is free again: the next print has its turn at once.
    prints.ask("a4", desk, "a");
    EXPECT_EQ(prints.heard.back(), "a4");
}

// Names are matched as the application matches them; no name is the default printer, unlike an empty one.
TEST(PrintTurns, PrinterKeys) {
    EXPECT_EQ(PrintTurns::printerKey("  Desk \t Printer "), PrintTurns::printerKey("desk printer"));
    EXPECT_NE(PrintTurns::printerKey("Desk"), PrintTurns::printerKey("Desk 2"));
    EXPECT_NE(PrintTurns::printerKey(""), PrintTurns::printerKey(std::nullopt));
}

// A print whose client goes before its turn leaves at once, giving its place back, and so do all of them when the
// turns are stopped, after which none has its turn; the print at the printer is not touched.
TEST(PrintTurns, WaitingPrintsLeaveWhenTheirClientGoesOrTheTurnsStop) {
    AskedPrints prints;
    CancelSource gone;
    prints.ask("a1", "", "a");
    prints.ask("a2", "", "a", gone.token());
    prints.ask("b1", "", "b");
    prints.ask("c1", "=other", "c");
    prints.ask("c2", "=other", "c");
    gone.cancel();
    EXPECT_EQ(prints.heard, (std::vector<std::string>{"a1", "c1", "a2 dropped"}));
    EXPECT_EQ(prints.share.waiting("a"), 0);

    CancelSource alreadyGone;
    alreadyGone.cancel();
    prints.ask("a3", "", "a", alreadyGone.token());
    EXPECT_EQ(prints.heard.back(), "a3 dropped");

    prints.turns.stop();
    EXPECT_EQ(prints.heard,
              (std::vector<std::string>{"a1", "c1", "a2 dropped", "a3 dropped", "b1 dropped", "c2 dropped"}));
    EXPECT_EQ(prints.share.waiting("b") + prints.share.waiting("c"), 0);
    // Once stopped, no print has its turn any more, even at a printer that is free.
    prints.done("a1");
    prints.ask("b2", "", "b");
    prints.ask("d1", "=free", "d");
    EXPECT_EQ(prints.heard.back(), "d1 dropped");
    EXPECT_EQ(prints.heard[prints.heard.size() - 2], "b2 dropped");
}

} // namespace
