#pragma once

#include "PrintHistory/ScreenGeometry.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <vector>

namespace quillop {

// One display as the screen paper and the pins see it, at one moment: points of the global screen space (y
// upward, origin at the primary screen's bottom-left corner). A plain value: read the screens again when they
// change.
struct Screen {
    // Tells the same display apart from others while it stays connected.
    std::uint64_t id = 0;
    ScreenRect frame;
    // The frame less the desktop's own bars and docks.
    ScreenRect visibleFrame;
    // Device pixels per point.
    double scale = 1;
    // The areas beside a camera housing at the top of the screen, and the inset of the top edge that the
    // housing hides. Screens without a housing have neither area and no inset; no Linux screen reports one.
    std::optional<ScreenRect> auxiliaryTopLeftArea;
    std::optional<ScreenRect> auxiliaryTopRightArea;
    double safeAreaTopInset = 0;

    bool operator==(const Screen&) const = default;
};

// The displays: the application reads Qt's screens, tests give fakes. Main thread only.
class Screens : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Every display, the main one first.
    virtual std::vector<Screen> all() const = 0;
    // The display that new things appear on; none without any display.
    virtual std::optional<Screen> main() const = 0;

signals:
    // A display came or went, or one's size, place, free area or scale changed. Once for a burst of changes.
    void changed();
};

// The pointer and the keys held with it, read when asked.
class Pointer {
public:
    virtual ~Pointer() = default;
    // Where the pointer is, in the global screen space.
    virtual ScreenPoint location() const = 0;
    // Whether the key that turns a drag into a pin is held (Alt).
    virtual bool optionHeld() const = 0;
};

} // namespace quillop
