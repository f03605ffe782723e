// The server's budget of body memory on its own: claims given in the order the bodies first asked, never more than
// the limit held, and a wait that could only end with a waiting holder's giving up broken by the last in line; and a
// handler's word that it gives its body back, heard once.
#include "PrintServer/HTTPMemoryBudget.h"
#include "PrintServer/HTTPRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace quillop;
using Answer = HTTPMemoryBudget::Answer;

namespace {

constexpr std::size_t limit = 1000;

// Checks what must hold after every step: the bound, and that a waiting claim waits only for memory that will
// come free without a waiting holder's giving up (something not waiting holds memory).
void expectSound(const HTTPMemoryBudget& budget, const std::string& step) {
    ASSERT_LE(budget.held(), budget.limit()) << step;
    std::size_t waitingHold = 0;
    for (const auto& claim : budget.waiting()) waitingHold += budget.shareOf(claim.holder);
    if (budget.waiting().empty()) return;
    EXPECT_GT(budget.waiting().front().bytes, budget.limit() - budget.held()) << step << ": the first would fit";
    EXPECT_LT(waitingHold, budget.held()) << step << ": only waiting holders hold memory";
}

// One step of a table: a claim (with what it is answered), a release of part of a share or of all of it, the end
// of a wait; then what serve() tells, and what the budget holds.
struct Step {
    enum Kind { claim, release, releaseAll, stopWaiting } kind;
    std::uint64_t holder;
    std::size_t bytes = 0;
    Answer answer = Answer::given;
    std::vector<std::uint64_t> given = {};
    std::vector<std::uint64_t> toComeBack = {};
    std::size_t held = 0;
};

struct Table {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const Table& table, std::ostream* out) {
    *out << table.name;
}

class HTTPMemoryBudgetTable : public ::testing::TestWithParam<Table> {};

TEST_P(HTTPMemoryBudgetTable, Steps) {
    HTTPMemoryBudget budget(limit);
    int number = 0;
    for (const Step& step : GetParam().steps) {
        const std::string name = "step " + std::to_string(++number);
        switch (step.kind) {
        case Step::claim:
            EXPECT_EQ(budget.claim(step.holder, step.bytes, limit), step.answer) << name;
            break;
        case Step::release:
            budget.release(step.holder, step.bytes);
            break;
        case Step::releaseAll:
            budget.releaseAll(step.holder);
            break;
        case Step::stopWaiting:
            budget.stopWaiting(step.holder);
            break;
        }
        const HTTPMemoryBudget::Served served = budget.serve();
        EXPECT_EQ(served.given, step.given) << name;
        EXPECT_EQ(served.toComeBack, step.toComeBack) << name;
        EXPECT_EQ(budget.held(), step.held) << name;
        expectSound(budget, name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    HTTPMemoryBudget, HTTPMemoryBudgetTable,
    ::testing::Values(
        // A claim that fits waits all the same behind one that does not, so that a large body is never passed
        // over for ever; each is given as soon as the memory before it came free, in their order.
        Table{"FirstComeFirstServed",
              {{Step::claim, 1, 700, Answer::given, {}, {}, 700},
               {Step::claim, 2, 500, Answer::later, {}, {}, 700},
               {Step::claim, 3, 100, Answer::later, {}, {}, 700},
               {Step::release, 1, 200, {}, {2}, {}, 1000},
               {Step::releaseAll, 1, 0, {}, {3}, {}, 600}}},
        // Holders that each wait for more, while nothing else holds memory: the last in line comes back and its
        // share goes to those before it, the first getting what it waited for.
        Table{"WaitersThatHoldItAllAreBrokenByTheLast",
              {{Step::claim, 1, 300, Answer::given, {}, {}, 300},
               {Step::claim, 2, 300, Answer::given, {}, {}, 600},
               {Step::claim, 3, 300, Answer::given, {}, {}, 900},
               {Step::claim, 1, 300, Answer::later, {}, {}, 900},
               {Step::claim, 2, 300, Answer::later, {}, {}, 900},
               // The last one to wait tips it: it is the one to come back, and the first is served.
               {Step::claim, 3, 300, Answer::comeBack, {1}, {}, 900},
               {Step::releaseAll, 3, 0, {}, {}, {}, 900}}},
        // A holder read at its client's pace will give its share back or come to wait itself: the line waits
        // for it while the waiting shares leave room enough for the first. Once it waits too, in line behind the
        // others even for a claim that fits, the last waiting holder comes back: here itself.
        Table{"AReaderWithAShareIsWaitedFor",
              {{Step::claim, 1, 400, Answer::given, {}, {}, 400},
               {Step::claim, 2, 400, Answer::given, {}, {}, 800},
               {Step::claim, 1, 300, Answer::later, {}, {}, 800},
               {Step::claim, 3, 100, Answer::later, {}, {}, 800},
               {Step::claim, 2, 100, Answer::comeBack, {1, 3}, {}, 800}}},
        // A body's next claim keeps the place of its first: it goes before those of bodies that asked later, and
        // is given at once when it fits, though they wait.
        Table{"ABodyKeepsItsPlaceInLine",
              {{Step::claim, 1, 500, Answer::given, {}, {}, 500},
               {Step::claim, 2, 400, Answer::given, {}, {}, 900},
               {Step::claim, 3, 200, Answer::later, {}, {}, 900},
               {Step::claim, 1, 100, Answer::given, {}, {}, 1000},
               {Step::claim, 2, 100, Answer::later, {}, {}, 1000},
               {Step::releaseAll, 1, 0, {}, {2, 3}, {}, 700}}},
        // A body that asked first may tip the line by its next claim: the last in line that holds a share comes
        // back, not the one behind it with no share yet, whose going would free nothing.
        Table{"ALastWaiterWithoutAShareStays",
              {{Step::claim, 1, 400, Answer::given, {}, {}, 400},
               {Step::claim, 2, 300, Answer::given, {}, {}, 700},
               {Step::claim, 3, 200, Answer::given, {}, {}, 900},
               {Step::claim, 4, 150, Answer::later, {}, {}, 900},
               {Step::claim, 3, 150, Answer::later, {}, {}, 900},
               {Step::claim, 1, 500, Answer::later, {}, {3}, 700},
               {Step::releaseAll, 2, 0, {}, {1}, {}, 900}}},
        // One claim beyond the whole budget is never given; a holder that stops reading leaves the line, and
        // the one behind it is served.
        Table{"NeverAndLeavingTheLine",
              {{Step::claim, 1, 1001, Answer::never, {}, {}, 0},
               {Step::claim, 1, 900, Answer::given, {}, {}, 900},
               {Step::claim, 2, 200, Answer::later, {}, {}, 900},
               {Step::claim, 3, 100, Answer::later, {}, {}, 900},
               {Step::stopWaiting, 2, 0, {}, {3}, {}, 1000},
               {Step::release, 1, 100, {}, {}, {}, 900}}}),
    [](const ::testing::TestParamInfo<Table>& info) { return std::string(info.param.name); });

// Bodies of random lengths that grow as they arrive, twice as much at a time, in random order, some going or
// being handled on the way: at every step the budget holds no more than its limit, no wait is one that only a
// waiting holder's giving up could end, claims are given in the order the bodies first asked, and every body
// ends.
TEST(HTTPMemoryBudget, RandomBodiesNeverOverrunAndNeverWaitForEver) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        HTTPMemoryBudget budget(limit);
        struct Body {
            std::size_t length;
            std::size_t share = 0;
            std::size_t claimed = 0;
            enum { reading, waiting, handled, ended } state = reading;
        };
        std::map<std::uint64_t, Body> bodies;
        std::uint64_t next = 1;
        // The waiting bodies in the order they first asked.
        std::vector<std::uint64_t> order;
        std::map<std::uint64_t, int> asked;
        auto wait = [&](std::uint64_t holder) {
            order.insert(std::find_if(order.begin(), order.end(),
                                      [&](std::uint64_t other) { return asked.at(other) > asked.at(holder); }),
                         holder);
        };
        auto given = [&](std::uint64_t holder) {
            Body& body = bodies.at(holder);
            ASSERT_EQ(body.state, Body::waiting);
            body.share += body.claimed;
            body.state = Body::reading;
            ASSERT_FALSE(order.empty());
            EXPECT_EQ(order.front(), holder) << "served out of turn";
            order.erase(order.begin());
        };
        auto comeBack = [&](std::uint64_t holder) {
            Body& body = bodies.at(holder);
            ASSERT_EQ(body.state, Body::waiting);
            EXPECT_GT(body.share, 0u) << "told to come back with nothing to give";
            body.state = Body::ended;
            std::erase(order, holder);
        };
        auto apply = [&](const HTTPMemoryBudget::Served& served) {
            for (std::uint64_t holder : served.toComeBack) comeBack(holder);
            for (std::uint64_t holder : served.given) given(holder);
        };
        for (int step = 0; step < 400; ++step) {
            const std::string name = "step " + std::to_string(step);
            const int what = int(random() % 10);
            std::vector<std::uint64_t> live;
            for (const auto& [holder, body] : bodies)
                if (body.state != Body::ended) live.push_back(holder);
            if (what < 2 || live.empty()) {
                bodies[next++] = Body{std::size_t(50 + random() % limit)};
                continue;
            }
            const std::uint64_t holder = live[random() % live.size()];
            Body& body = bodies.at(holder);
            if (body.state == Body::reading && what < 8) {
                // The next claim, twice what it holds, up to its length; at its length it is handled.
                if (body.share >= body.length) {
                    body.state = Body::handled;
                    continue;
                }
                const std::size_t target = std::min(body.length, std::max<std::size_t>(2 * body.share, 25));
                asked.try_emplace(holder, int(asked.size()));
                const Answer answer = budget.claim(holder, target - body.share, body.length);
                if (answer == Answer::given) {
                    body.share = target;
                    // Those that asked first were served (or sent away) on the way, or none waits.
                    apply(budget.serve());
                    EXPECT_TRUE(order.empty() || asked.at(order.front()) > asked.at(holder))
                        << name << ": given before a body that asked first";
                }
                if (answer == Answer::later || answer == Answer::comeBack) {
                    body.claimed = target - body.share;
                    body.state = Body::waiting;
                    wait(holder);
                }
                if (answer == Answer::comeBack) comeBack(holder);
                if (answer == Answer::never) body.state = Body::ended;
            } else if (body.state == Body::waiting && what == 8) {
                // Its client goes, or it has waited too long.
                budget.releaseAll(holder);
                std::erase(order, holder);
                body.state = Body::ended;
            } else if (body.state != Body::waiting) {
                // Read by now, or gone: its share comes free.
                budget.releaseAll(holder);
                body.state = Body::ended;
            }
            apply(budget.serve());
            expectSound(budget, name);
            if (::testing::Test::HasFatalFailure()) return;
        }
        // The bodies that do not wait end one by one, and those that waited are served and end in turn: none is
        // left waiting for ever.
        for (bool more = true; more;) {
            more = false;
            for (auto& [holder, body] : bodies) {
                if (body.state == Body::waiting || body.state == Body::ended) continue;
                budget.releaseAll(holder);
                body.state = Body::ended;
                apply(budget.serve());
                expectSound(budget, "at the end");
                more = true;
            }
        }
        EXPECT_TRUE(budget.waiting().empty());
        EXPECT_EQ(budget.held(), 0u);
    }
}

// A body is given back once, however many copies of its request say so on however many threads, and not at all
// once the server has taken it back itself; each copy frees its own bytes.
TEST(HTTPBodyRelease, ABodyIsGivenBackOnceFromAnyCopyOrThreadAndNeverAfterTheServerTookItBack) {
    std::atomic<int> told{0};
    HTTPRequest request;
    request.body = std::string(100'000, 'b');
    request.bodyRelease = std::make_shared<HTTPBodyRelease>([&told] { ++told; });
    std::vector<HTTPRequest> copies(8, request);
    std::vector<std::thread> threads;
    for (HTTPRequest& copy : copies) {
        threads.emplace_back([&copy] {
            copy.releaseBody();
            copy.releaseBody();
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(told, 1);
    for (const HTTPRequest& copy : copies) EXPECT_EQ(copy.body.capacity(), std::string().capacity());
    EXPECT_EQ(request.body.size(), 100'000u);

    int late = 0;
    HTTPRequest handled;
    handled.bodyRelease = std::make_shared<HTTPBodyRelease>([&late] { ++late; });
    handled.bodyRelease->forget();
    handled.releaseBody();
    EXPECT_EQ(late, 0);
}

} // namespace
