#pragma once

#include "Quillop/Layers/Layer.h"
#include "Quillop/Pins/PinPanel.h"
#include "Quillop/Pins/PinView.h"
#include "Quillop/Pins/Pins.h"
#include "Quillop/ScreenPaper/ScreenPaperTesting.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace quillop::test {

// A screen beside the laptop's, to its right: 1920 × 1080 points at one pixel a point, a 30-point dock below.
inline Screen sideScreen(std::uint64_t id = 2) {
    Screen screen;
    screen.id = id;
    screen.frame = {1512, 0, 1920, 1080};
    screen.visibleFrame = {1512, 30, 1920, 1050};
    screen.scale = 1;
    return screen;
}

// The desktop pins over a pin board in a temporary folder, on fake screens and a fake pointer, their time on
// the manual clock.
class PinsTest : public LayerTest {
protected:
    PinsTest() { remake({laptopScreen()}); }

    // New pins on the same folder and these displays.
    void remake(std::vector<Screen> displays) {
        pins.reset();
        auto fakeScreens = std::make_unique<FakeScreens>();
        auto fakePointer = std::make_unique<FakePointer>();
        screens = fakeScreens.get();
        pointer = fakePointer.get();
        screens->screens = std::move(displays);
        pins = std::make_unique<Pins>(folder.path(), frames, std::move(fakeScreens), std::move(fakePointer));
    }

    // Pins a print as the History page does: no drop point, no screen.
    PinPanel& pinFromHistory(int rows, std::string title = "Note") {
        EXPECT_TRUE(pins->pin(printOf(rows, std::move(title)), Date{}, std::nullopt, std::nullopt));
        return newest();
    }
    // The panel of the newest stored pin.
    PinPanel& newest() {
        PinPanel* panel = pins->panel(pins->board().pins().back().id);
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    const Pin& storedPin(const QUuid& id) const {
        for (const Pin& pin : pins->board().pins())
            if (pin.id == id) return pin;
        ADD_FAILURE() << "no such pin";
        return pins->board().pins().front();
    }
    // Puts the pointer at a point of the screen.
    void pointAt(ScreenPoint point) { pointer->at = point; }

    QTemporaryDir folder;
    FakeScreens* screens = nullptr;
    FakePointer* pointer = nullptr;
    std::unique_ptr<Pins> pins;
};

} // namespace quillop::test
