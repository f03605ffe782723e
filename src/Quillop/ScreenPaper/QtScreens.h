#pragma once

#include "Quillop/ScreenPaper/Screens.h"

class QScreen;

namespace quillop {

// The application's displays: Qt's screens, converted into the global screen space. Qt tells of a display
// change in several signals (a display added, its geometry, then its free area...); they reach `changed`
// once, on the event loop's next turn.
class QtScreens final : public Screens {
    Q_OBJECT
public:
    explicit QtScreens(QObject* parent = nullptr);

    std::vector<Screen> all() const override;
    std::optional<Screen> main() const override;

    // One Qt screen as a value; the same screen keeps its identifier while it stays connected.
    static Screen screenOf(QScreen& screen);

private:
    void watch(QScreen* screen);
    void coalesce();

    bool pending_ = false;
};

// The application's pointer: QCursor's position and the keyboard's modifiers.
class QtPointer final : public Pointer {
public:
    ScreenPoint location() const override;
    bool optionHeld() const override;
};

} // namespace quillop
