/*
 * Checks which items are picked, and which one is the anchor, after clicks with and without
 * command and shift, after picking all and after pruning. Each click case starts from a given
 * picking, replays its clicks in turn over the same five-item order, and compares the picked set
 * and the anchor together, so a right set with a wrong anchor still fails.
 */
#include "PrintHistory/Picking.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillop;

namespace {

using P = Picking<std::string>;
const std::vector<std::string> order{"a", "b", "c", "d", "e"};

P picking(P::Set picked, std::optional<std::string> anchor) {
    return P{std::move(picked), std::move(anchor)};
}

struct Click {
    std::string id;
    bool command;
    bool shift;
};

TEST(Picking, Clicks) {
    struct Case {
        const char* name;
        P start;
        std::vector<Click> clicks;
        P expected;
    };
    // A shift run spans from the anchor to the clicked item in either direction and leaves the
    // anchor in place: with the anchor at b, shift on d picks b, c, d, and shift on a then picks
    // a, b, dropping c and d. A command click moves the anchor to its item even when it takes that
    // item away, so the anchor need not be picked.
    const Case cases[] = {
        {"plain click", P{}, {{"b", false, false}}, picking({"b"}, "b")},
        {"shift run down", P{}, {{"b", false, false}, {"d", false, true}}, picking({"b", "c", "d"}, "b")},
        {"shift run up replaces the run",
         P{},
         {{"b", false, false}, {"d", false, true}, {"a", false, true}},
         picking({"a", "b"}, "b")},
        {"command adds", picking({"b"}, "b"), {{"d", true, false}}, picking({"b", "d"}, "d")},
        {"command takes away", picking({"b"}, "b"), {{"d", true, false}, {"d", true, false}}, picking({"b"}, "d")},
        {"command-shift adds the run", picking({"a"}, "a"), {{"c", true, true}}, picking({"a", "b", "c"}, "a")},
        {"command-shift keeps what was picked",
         picking({"e"}, "b"),
         {{"d", true, true}},
         picking({"b", "c", "d", "e"}, "b")},
        {"shift without anchor is a plain click",
         picking({"a", "e"}, std::nullopt),
         {{"c", false, true}},
         picking({"c"}, "c")},
        {"command-shift without anchor toggles",
         picking({"a"}, std::nullopt),
         {{"c", true, true}},
         picking({"a", "c"}, "c")},
        {"shift on an item not shown", picking({"b"}, "b"), {{"z", false, true}}, picking({"z"}, "z")},
        {"shift with an anchor no longer shown", picking({"b"}, "gone"), {{"c", false, true}}, picking({"c"}, "c")},
        {"command on the only picked item", picking({"c"}, "a"), {{"c", true, false}}, picking({}, "c")},
    };
    for (const Case& c : cases) {
        P p = c.start;
        for (const Click& click : c.clicks) p.click(click.id, order, click.command, click.shift);
        EXPECT_EQ(p, c.expected) << c.name;
    }
}

TEST(Picking, PickAllAndPrune) {
    P p = picking({"b"}, "b");
    p.pickAll(order);
    EXPECT_EQ(p, picking({"a", "b", "c", "d", "e"}, "b"));

    // Pruning {a, b} to {a, c} leaves a alone: c is not added, and the anchor b is cleared along
    // with its item.
    p = picking({"a", "b"}, "b");
    p.prune({"a", "c"});
    EXPECT_EQ(p, picking({"a"}, std::nullopt));

    p = picking({"a", "b"}, "b");
    p.prune({"a", "b"});
    EXPECT_EQ(p, picking({"a", "b"}, "b"));
}

TEST(Picking, Equality) {
    EXPECT_EQ(P{}, picking({}, std::nullopt));
    EXPECT_NE(picking({"a"}, "a"), picking({"a"}, std::nullopt));
    EXPECT_NE(picking({"a"}, "a"), picking({"a", "b"}, "a"));
}

} // namespace
