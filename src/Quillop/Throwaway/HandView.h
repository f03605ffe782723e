#pragma once

#include "PrintHistory/ScreenGeometry.h"
#include "Quillop/Layers/LayerView.h"

#include <QPointer>

#include <utility>
#include <vector>

namespace quillop {

class HandPanel;

// The content of a `HandPanel`: the open hand over the ball, the closed hand while it is held, and the flick
// worked out from the pointer's last tenth of a second. Times are the events' own timestamps in seconds,
// points the pointer's place in the global screen space (y upward), so that the flick does not depend on when
// the events are handled nor on where the window is.
class HandView final : public LayerView {
public:
    explicit HandView(QWidget* parent = nullptr);

    // The panel whose callbacks the view calls; none at first.
    void setPanel(HandPanel* panel) { panel_ = panel; }
    HandPanel* panel() const { return panel_; }

    // (event time, pointer) since the press, no older than 0.1 s before the latest.
    const std::vector<std::pair<double, ScreenPoint>>& trail() const { return trail_; }
    // How far the pointer went since the press.
    double moved() const { return moved_; }

    // The moves of the trail that count for the flick.
    static constexpr double trailSpan = 0.1;
    // The release velocity of a trail when the button comes up at `upAt`: zero when the pointer stood still for
    // 0.05 s or more before it, or when the trail spans 0.005 s or less.
    static Vec2 flick(const std::vector<std::pair<double, ScreenPoint>>& trail, double upAt);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<HandPanel> panel_;
    std::vector<std::pair<double, ScreenPoint>> trail_;
    double moved_ = 0;
    bool pressed_ = false;
};

} // namespace quillop
