#include "Quillop/ScreenPaper/PaperSlot.h"

#include "PrintRendering/PaperModels/PaperPicture.h"

#include <algorithm>
#include <cmath>

namespace quillop {

std::optional<PaperSlot> PaperSlot::of(const std::optional<Screen>& screen) {
    if (!screen) return std::nullopt;
    PaperSlot slot;
    slot.screen = *screen;
    slot.scale = screen->scale;
    slot.middle = screen->frame.midX();
    if (screen->auxiliaryTopLeftArea && screen->auxiliaryTopRightArea) {
        // The paper comes out of the housing, 4 points in from either side of it, its top hidden under it.
        const double housing =
            screen->frame.width - screen->auxiliaryTopLeftArea->width - screen->auxiliaryTopRightArea->width;
        slot.top = screen->frame.maxY();
        slot.width = std::clamp(int(std::floor((housing - 8) * 2)), 384, 444);
        slot.lead = int(std::ceil(screen->safeAreaTopInset * 2)) + 12;
        slot.hidden = screen->safeAreaTopInset;
    } else {
        slot.top = screen->visibleFrame.maxY();
        slot.width = PaperPicture::width;
        slot.lead = 12;
        slot.hidden = 0;
    }
    // Zoomed, the blank paper above the newest print spans at least the hidden part and 48 points more.
    slot.zoomedLead = std::max(0, int(std::ceil(slot.hidden - slot.lead + 48)));
    return slot;
}

} // namespace quillop
