#include "PrintHistory/PinBoard.h"

#include <algorithm>
#include <limits>

namespace quillop {

ScreenPoint PinBoard::defaultAnchor(std::int64_t n, ScreenSize panel, const ScreenRect& visibleFrame) {
    // Truncating remainder: the sign follows n.
    const double k = double(n % cascade);
    const ScreenPoint anchor{visibleFrame.maxX() - margin - panel.width / 2 - step * k,
                             visibleFrame.maxY() - margin - step * k};
    return clamp(anchor, panel, visibleFrame);
}

ScreenPoint PinBoard::clamp(ScreenPoint anchor, ScreenSize panel, const ScreenRect& frame) {
    // A panel wider than the frame is centred across it.
    if (panel.width > frame.width) {
        anchor.x = frame.midX();
    } else {
        if (anchor.x <= frame.minX() + panel.width / 2) anchor.x = frame.minX() + panel.width / 2;
        if (anchor.x > frame.maxX() - panel.width / 2) anchor.x = frame.maxX() - panel.width / 2;
    }
    // The panel hangs down from the anchor; one taller than the frame has its top at the frame's top.
    const double low = std::min(frame.maxY(), frame.minY() + panel.height);
    if (anchor.y <= low) anchor.y = low;
    if (anchor.y > frame.maxY()) anchor.y = frame.maxY();
    return anchor;
}

std::optional<std::size_t> PinBoard::screenIndex(const std::vector<ScreenRect>& frames, ScreenPoint point) {
    if (frames.empty()) return std::nullopt;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].contains(point)) return i;
    // Nearest frame by squared distance; a tie goes to the earlier frame.
    std::size_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const ScreenRect& f = frames[i];
        const double dx = std::max({f.minX() - point.x, point.x - f.maxX(), 0.0});
        const double dy = std::max({f.minY() - point.y, point.y - f.maxY(), 0.0});
        const double distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace quillop
