#pragma once

#include "Quillop/ScreenPaper/Screens.h"

#include <optional>

namespace quillop {

// Where and how wide the paper hangs on one screen. Out of the camera housing on a screen that has one (the
// paper as wide as the housing and its first rows hidden under it), else from the top of the visible frame,
// 444 dots wide.
struct PaperSlot {
    Screen screen;
    // The line the paper hangs from.
    double top = 0;
    // The paper's centre line.
    double middle = 0;
    // Device pixels per point.
    double scale = 1;
    // Paper width in printer dots.
    int width = 0;
    // Blank rows above the newest print when not zoomed: those under the top edge, plus 12.
    int lead = 0;
    // Points of the paper's top that the housing hides.
    double hidden = 0;
    // Blank rows added above `lead` when zoomed.
    int zoomedLead = 0;

    // The slot on a screen; none without one.
    static std::optional<PaperSlot> of(const std::optional<Screen>& screen);

    bool operator==(const PaperSlot&) const = default;
};

} // namespace quillop
