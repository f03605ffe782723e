/*
 * Drives the paper's gestures without a window or a clock: step() takes a state and an event and
 * returns the next state with the effects to carry out. The tests feed presses, drags, releases
 * and elapsed holds in order, hand each returned state to the next call, and compare the final
 * gesture, the dragged distance and the effects. A press on the paper can become a pull down or a
 * push up. A press on a button, which needs a target print, ends in an action, a print dragged off
 * or, for shred, the styles menu.
 */
#include "Quillop/ScreenPaper/PaperGestures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillop::PaperGestures {
namespace {

// Two notes with the same title compare equal, which the checks on the target rely on.
Hanging note(std::string title = "Note") {
    return Hanging{PrintJob{std::move(title), {}, PrintSource::api, std::nullopt, std::nullopt}, Date{}};
}

// Anything but save and pin reads as shred, so a further button would need its own branch here.
std::string nameOf(Button b) {
    return b == Button::save ? "save" : b == Button::pin ? "pin" : "shred";
}

// Each effect as a short word, so that a failed case reads as what the paper would do.
std::string describe(const Effect& effect) {
    // std::visit needs a call for each alternative of Effect, so a new kind of effect does not
    // compile until it has a word here.
    struct Words {
        std::string operator()(const ShowPressed& e) const {
            return "pressed " + (e.button ? nameOf(*e.button) : std::string("none"));
        }
        std::string operator()(const StartHold&) const { return "hold"; }
        std::string operator()(const StopHold&) const { return "stop hold"; }
        std::string operator()(const PlaceButtons&) const { return "place buttons"; }
        std::string operator()(const Follow&) const { return "follow"; }
        std::string operator()(const RipAt& e) const { return "rip " + std::to_string(e.print); }
        // A lift names the print by its title and RipAt by its index, so "rip Note" and "rip 2"
        // are different effects.
        std::string operator()(const LiftOff& e) const {
            return std::string(e.lift == Lift::copy  ? "copy "
                               : e.lift == Lift::pin ? "pin "
                                                     : "rip ") +
                   e.print.job.title;
        }
        std::string operator()(const Settle&) const { return "settle"; }
        std::string operator()(const ThrowAll&) const { return "throw all"; }
        std::string operator()(const Act& e) const { return "act " + nameOf(e.button) + " " + e.print.job.title; }
        std::string operator()(const OfferStyles& e) const { return "styles " + e.print.job.title; }
        std::string operator()(const Refresh&) const { return "refresh"; }
    };
    return std::visit(Words{}, effect);
}

// The order must match the alternatives of the Gesture variant, because kindOf() casts the
// variant's index straight to this type.
enum class Kind { none, pressed, pushing, pulling, button };

Kind kindOf(const Gesture& g) {
    return Kind(g.index());
}

// Every press lands here. It is away from the origin, so only distances measured from the press
// give the expected numbers.
constexpr Vec2 at{100, 200};

Vec2 moved(double dx, double dy) {
    return {at.x + dx, at.y + dy};
}

// The gesture and the dragged distance are those after the last event, while the effects are
// gathered over all events in order. With withTarget set, the state starts with a print for the
// buttons to serve.
struct Case {
    const char* name;
    bool withTarget;
    std::vector<Event> events;
    Kind gesture;
    double dragged;
    std::vector<std::string> effects;
};

TEST(PaperGesturesTest, StepsThroughTheGesturesAsTheirTableSays) {
    // The last value is the index of the print under the press, which comes back as "rip 2" when
    // the paper tears.
    const Press onPaper{at, true, std::nullopt, 2};
    const Press onSave{at, true, Button::save, 0};
    const Press onPin{at, true, Button::pin, 0};
    const Press onShred{at, true, Button::shred, 0};
    // Up is positive. On the paper only vertical distance counts: under 3 points nothing starts, a
    // pull then follows at half the distance (11.9 gives 5.95) and tears at 12, and a push follows
    // in full (17 gives 17). On a button the straight distance counts: 3 points drag a print off
    // save or pin, and 8 stop the hold on shred. There (5, 6.3) is about 8.04 points, just enough,
    // while 7.9 is not.
    const std::vector<Case> cases = {
        {"a click only clears the target", true, {onPaper, Release{at}}, Kind::none, 0, {"place buttons"}},
        {"a press while feeding is dropped", true, {Press{at, false}}, Kind::none, 0, {}},
        {"2.9 points down and back up: nothing moved",
         false,
         {onPaper, Drag{moved(0, -2.9)}, Release{moved(0, -2.9)}},
         Kind::none,
         0,
         {"place buttons"}},
        {"3 points down pulls the paper 1.5 points",
         false,
         {onPaper, Drag{moved(0, -3)}},
         Kind::pulling,
         -1.5,
         {"place buttons", "follow"}},
        {"and it settles on release",
         false,
         {onPaper, Drag{moved(0, -3)}, Release{moved(0, -3)}},
         Kind::none,
         0,
         {"place buttons", "follow", "settle"}},
        {"11.9 points down follows by 5.95",
         false,
         {onPaper, Drag{moved(0, -5)}, Drag{moved(0, -11.9)}},
         Kind::pulling,
         -5.95,
         {"place buttons", "follow", "follow"}},
        {"12 points down tears the print under the press off",
         false,
         {onPaper, Drag{moved(0, -6)}, Drag{moved(0, -12)}},
         Kind::none,
         0,
         {"place buttons", "follow", "follow", "rip 2"}},
        {"one step of 12 points tears at once",
         false,
         {onPaper, Drag{moved(0, -12)}},
         Kind::none,
         0,
         {"place buttons", "follow", "rip 2"}},
        {"sideways moves start nothing",
         false,
         {onPaper, Drag{moved(80, 2.9)}, Drag{moved(-300, -2)}, Release{moved(-300, -2)}},
         Kind::none,
         0,
         {"place buttons"}},
        {"pulling back above the press point puts the paper at rest and never throws",
         false,
         {onPaper, Drag{moved(0, -8)}, Drag{moved(0, 60)}, Release{moved(0, 60), std::nullopt, 200}},
         Kind::none,
         0,
         {"place buttons", "follow", "follow"}},
        {"a push follows the pointer up",
         false,
         {onPaper, Drag{moved(0, 3)}, Drag{moved(0, 17)}},
         Kind::pushing,
         17,
         {"place buttons", "follow", "follow"}},
        {"a push back under the threshold settles",
         false,
         {onPaper, Drag{moved(0, 45)}, Drag{moved(0, 10)}, Release{moved(0, 10), std::nullopt, 200}},
         Kind::none,
         0,
         {"place buttons", "follow", "follow", "settle"}},
        {"the shred button held opens the styles, then resets",
         true,
         {onShred, HoldElapsed{}, MenuClosed{}},
         Kind::none,
         0,
         {"pressed shred", "hold", "styles Note", "pressed none", "refresh"}},
        {"the shred button moved 8 points first opens no menu, and still shreds on release",
         true,
         {onShred, Drag{moved(5, 6.3)}, HoldElapsed{}, Release{moved(5, 6.3), Button::shred}},
         Kind::none,
         0,
         {"pressed shred", "hold", "stop hold", "pressed none", "act shred Note"}},
        {"the shred button moved 7.9 points still opens the menu",
         true,
         {onShred, Drag{moved(0, 7.9)}, HoldElapsed{}},
         Kind::button,
         0,
         {"pressed shred", "hold", "styles Note"}},
        {"the save button moved 2 points saves",
         true,
         {onSave, Drag{moved(2, 0)}, Release{moved(2, 0), Button::save}},
         Kind::none,
         0,
         {"pressed save", "pressed none", "act save Note"}},
        {"the save button moved 3 points drags a copy",
         true,
         {onSave, Drag{moved(0, -3)}},
         Kind::none,
         0,
         {"pressed save", "pressed none", "copy Note"}},
        {"the pin button moved 3 points drags a pin",
         true,
         {onPin, Drag{moved(-3, 0)}},
         Kind::none,
         0,
         {"pressed pin", "pressed none", "pin Note"}},
        {"a button released over another does nothing",
         true,
         {onPin, Release{at, Button::shred}},
         Kind::none,
         0,
         {"pressed pin", "pressed none"}},
        {"a button without a target is the paper", false, {onSave}, Kind::pressed, 0, {"place buttons"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State state;
        if (c.withTarget) state.target = note();
        std::vector<std::string> effects;
        for (const Event& event : c.events) {
            Step next = step(state, event);
            // Carried over because a drag or release means something only after the press that the
            // state remembers.
            state = std::move(next.state);
            for (const Effect& e : next.effects) effects.push_back(describe(e));
        }
        EXPECT_EQ(kindOf(state.gesture), c.gesture);
        // Coordinates such as 200 - 11.9 are not exact in binary, so the distance is compared with
        // a tolerance.
        EXPECT_NEAR(state.dragged, c.dragged, 1e-9);
        EXPECT_EQ(effects, c.effects);
    }
}

// The four thresholds fit half the panel less 22, with a cap of 40: 120 gives 60 - 22 = 38, and
// 200 would give 78 and so gets 40.
TEST(PaperGesturesTest, APushThrowsEverythingAwayFromItsThresholdOn) {
    struct Push {
        double panel;
        double threshold;
    };
    for (const Push p : {Push{120, 38}, Push{200, 40}, Push{50, 3}, Push{0, -22}}) {
        SCOPED_TRACE(p.panel);
        EXPECT_DOUBLE_EQ(pushThreshold(p.panel), p.threshold);
        // For a panel of 0 the threshold is -22, which lies below the start of any push, so only
        // its value is checked.
        if (p.threshold < moveStart) continue;
        // One push just short of the threshold and one right on it: with 38, a push of 37.9
        // settles and 38 throws. With a threshold of 3 the first would be 2.9 and is skipped.
        for (const double push : {p.threshold - 0.1, p.threshold}) {
            // Under 3 points a press never turns into a push.
            if (push < moveStart) continue;
            State state;
            for (const Event& e : std::vector<Event>{Press{at, true, std::nullopt, 0}, Drag{moved(0, push)}})
                state = step(state, e).state;
            const Step released = step(state, Release{moved(0, push), std::nullopt, p.panel});
            ASSERT_EQ(released.effects.size(), 1u);
            EXPECT_EQ(describe(released.effects[0]), push >= p.threshold ? "throw all" : "settle");
            EXPECT_EQ(released.state.dragged, 0);
        }
    }
}

TEST(PaperGesturesTest, APressOnTheButtonsKeepsTheTargetAndAPressOnThePaperClearsIt) {
    State state;
    state.target = note("Kept");
    // The returned state is not stored back, so each press in this test starts from the same kept
    // target.
    EXPECT_EQ(step(state, Press{at, true, Button::pin, 0}).state.target, note("Kept"));
    EXPECT_EQ(step(state, Press{at, true, std::nullopt, 0}).state.target, std::nullopt);
    // The button gesture carries the print it serves, whatever the target becomes.
    const Step pressed = step(state, Press{at, true, Button::pin, 0});
    // This points into the step's own state, so the step has to be a named variable that lives as
    // long as the pointer is used.
    const auto* held = std::get_if<ButtonPress>(&pressed.state.gesture);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->print, note("Kept"));
}

} // namespace
} // namespace quillop::PaperGestures
