#include "Quillop/Pins/PinPanel.h"
#include "Quillop/Pins/Pins.h"

#include <algorithm>
#include <cmath>

namespace quillop {

std::optional<Screen> Pins::screen(const Screens& screens, ScreenPoint point) {
    const std::vector<Screen> all = screens.all();
    std::vector<ScreenRect> frames;
    frames.reserve(all.size());
    for (const Screen& screen : all) frames.push_back(screen.frame);
    if (const std::optional<std::size_t> index = PinBoard::screenIndex(frames, point)) return all[*index];
    if (std::optional<Screen> main = screens.main()) return main;
    if (all.empty()) return std::nullopt;
    return all.front();
}

void Pins::place(const QUuid& id, PinPanel& panel, const Screen& screen) {
    // A pin that moved to a screen of another scale takes that scale's whole pixels.
    if (screen.scale != panel.scale()) panel.scaleChanged(screen.scale);
    panel.setMost(ScreenSize{screen.visibleFrame.width, screen.visibleFrame.height});
    const double scale = panel.scale();
    // At rest, even while zoomed in, and no larger than the screen shows of it.
    const ScreenSize size{
        std::min(std::ceil(double(panel.dots().width) * 0.5 * scale) / scale, screen.visibleFrame.width),
        std::min(std::ceil(double(panel.dots().height) * 0.5 * scale) / scale, screen.visibleFrame.height)};
    const ScreenPoint clamped = PinBoard::clamp(panel.anchor(), size, screen.visibleFrame);
    if (clamped != panel.anchor()) panel.setAnchor(clamped);
    // A new picture, scale or screen may take a larger swing.
    readySwing(panel);
    const Pin* pin = stored(id);
    if (pin != nullptr && pin->anchor == clamped) return;
    board_->move(id, clamped);
}

void Pins::screensDidChange() {
    for (const auto& [id, panel] : panels_)
        if (const std::optional<Screen> on = screenAt(panel->anchor())) place(id, *panel, *on);
    showWaiting();
}

} // namespace quillop
