#pragma once

#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerTesting.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/PaperView.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"
#include "support/TaskTesting.h"

#include <memory>
#include <vector>

namespace quillop::test {

// One frame of the 60 Hz frame clock, in seconds.
inline constexpr double frame = 1.0 / 60;

// Displays set by the test; the first is the main one.
class FakeScreens final : public Screens {
public:
    std::vector<Screen> screens;

    std::vector<Screen> all() const override { return screens; }
    std::optional<Screen> main() const override {
        return screens.empty() ? std::nullopt : std::optional<Screen>(screens.front());
    }
    // The displays change, as the platform tells of it.
    void change(std::vector<Screen> now) {
        screens = std::move(now);
        emit changed();
    }
};

class FakePointer final : public Pointer {
public:
    ScreenPoint at{-1000, -1000};
    // Alt is held.
    bool option = false;
    ScreenPoint location() const override { return at; }
    bool optionHeld() const override { return option; }
};

// A laptop's screen without a camera housing: 1512 × 982 points at 2 pixels a point, a 24-point bar at its top,
// so that the paper hangs from 958.
inline Screen laptopScreen(std::uint64_t id = 1) {
    Screen screen;
    screen.id = id;
    screen.frame = {0, 0, 1512, 982};
    screen.visibleFrame = {0, 0, 1512, 958};
    screen.scale = 2;
    return screen;
}

// The same screen with a 212-point camera housing and a 32-point safe-area inset.
inline Screen housingScreen(std::uint64_t id = 1) {
    Screen screen = laptopScreen(id);
    screen.auxiliaryTopLeftArea = ScreenRect{0, 950, 650, 32};
    screen.auxiliaryTopRightArea = ScreenRect{862, 950, 650, 32};
    screen.safeAreaTopInset = 32;
    return screen;
}

// A print of `rows` rows with a pattern, so that pictures of different prints differ.
inline PrintJob printOf(int rows, std::string title = "Note") {
    std::vector<Scanline> lines;
    for (int i = 0; i < rows; ++i) lines.emplace_back([i](int x) { return (x + i) % 9 < 3; });
    return PrintJob{std::move(title), std::move(lines), PrintSource::api, std::nullopt, std::nullopt};
}

// The screen paper on fake screens and a fake pointer, its hover and animations on the manual clock.
class ScreenPaperTest : public LayerTest {
protected:
    ScreenPaperTest() { remake({laptopScreen()}); }

    // A new screen paper on these displays.
    void remake(std::vector<Screen> displays) {
        auto fakeScreens = std::make_unique<FakeScreens>();
        auto fakePointer = std::make_unique<FakePointer>();
        screens = fakeScreens.get();
        pointer = fakePointer.get();
        screens->screens = std::move(displays);
        paper = std::make_unique<ScreenPaper>(clock, frames, std::move(fakeScreens), std::move(fakePointer));
    }

    // A show under way, watched until it returns.
    struct Showing {
        std::shared_ptr<TaskOutcome<void>> outcome = std::make_shared<TaskOutcome<void>>();
        QCoro::Task<> watcher;
        bool done() const { return outcome->done; }
    };
    std::unique_ptr<Showing> start(PrintJob job) {
        auto showing = std::make_unique<Showing>();
        showing->watcher = captureOutcome(paper->show(std::move(job)), showing->outcome);
        return showing;
    }
    // Runs frames until the show returns (at most 10 s); the seconds it took.
    double finish(const Showing& showing) {
        const Instant begin = clock.now();
        while (!showing.done() && clock.now() - begin < seconds(10))
            if (!clock.advanceToNext()) break;
        EXPECT_TRUE(showing.done()) << "the show did not return";
        return toSeconds(clock.now() - begin);
    }
    // Shows a print and lets it feed out.
    void hang(int rows, std::string title = "Note") { finish(*start(printOf(rows, std::move(title)))); }

    // The pointer comes to a point of the view, as the view tells the paper.
    void hover(Vec2 point) {
        const ScreenRect frame = paper->panel()->frame();
        pointer->at = {frame.minX() + point.x, frame.minY() + point.y};
        paper->view()->onMouseMoved(point);
    }
    // The pointer leaves the view.
    void leave() {
        pointer->at = {-1000, -1000};
        paper->view()->onMouseMoved(std::nullopt);
    }
    // A point on the paper, just below its top edge.
    Vec2 onThePaper() const {
        const Layer& p = *paper->view()->paper();
        return {p.position().x, p.position().y - 10};
    }

    FakeScreens* screens = nullptr;
    FakePointer* pointer = nullptr;
    std::unique_ptr<ScreenPaper> paper;
};

} // namespace quillop::test
