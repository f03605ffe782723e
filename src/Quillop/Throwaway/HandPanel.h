#pragma once

#include "PrintHistory/ScreenGeometry.h"
#include "PrintRendering/PaperModels/Vector.h"
#include "Quillop/ScreenPaper/PaperPanel.h"

#include <functional>

namespace quillop {

// The small window over a hovering paper ball through which the user grabs it and flicks it away: borderless
// and transparent like the paper's own panels, above other windows, never taking the keyboard focus nor
// activating the application, but taking the pointer. Its content is a `HandView`, which reports the press
// (`onGrab`, with the pointer's place in the global screen space) and the release (`onFlick`, with the flick's
// velocity in screen points a second and the pointer's travel since the press). Both do nothing until set.
class HandPanel final : public PaperPanel {
public:
    HandPanel();

    std::function<void(ScreenPoint)> onGrab = [](ScreenPoint) {};
    std::function<void(Vec2 velocity, double distance)> onFlick = [](Vec2, double) {};
};

} // namespace quillop
