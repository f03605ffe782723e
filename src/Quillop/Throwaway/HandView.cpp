/*
 * Turns a left-button drag into a grab and a flick. The press restarts the trail and the distance,
 * each move extends both, and the release works out a velocity from the trail and hands it to the
 * panel with the distance. Moves and releases without a press before them are ignored.
 */
#include "Quillop/Throwaway/HandView.h"

#include "Quillop/ScreenPaper/ScreenSpace.h"
#include "Quillop/Throwaway/HandPanel.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace quillop {

namespace {

double secondsOf(const QMouseEvent& event) {
    return double(event.timestamp()) / 1000;
}

ScreenPoint screenPointOf(const QMouseEvent& event) {
    return ScreenSpace::fromQt(event.globalPosition(), ScreenSpace::primaryGeometry());
}

} // namespace

HandView::HandView(QWidget* parent) : LayerView(parent) {
    // Over the ball the pointer is an open hand, whether or not the panel is active.
    setCursor(Qt::OpenHandCursor);
}

Vec2 HandView::flick(const std::vector<std::pair<double, ScreenPoint>>& trail, double upAt) {
    if (trail.empty()) return {};
    const auto& [firstTime, first] = trail.front();
    const auto& [lastTime, last] = trail.back();
    if (!(upAt - lastTime < 0.05 && lastTime - firstTime > 0.005)) return {};
    const double span = lastTime - firstTime;
    // Ends 0.08 s and 40 points apart give 500 points a second.
    return {(last.x - first.x) / span, (last.y - first.y) / span};
}

void HandView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    setCursor(Qt::ClosedHandCursor);
    const ScreenPoint p = screenPointOf(*event);
    trail_ = {{secondsOf(*event), p}};
    moved_ = 0;
    if (panel_) panel_->onGrab(p);
}

void HandView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const ScreenPoint p = screenPointOf(*event);
    const double now = secondsOf(*event);
    if (!trail_.empty()) {
        const ScreenPoint& last = trail_.back().second;
        // The path is summed step by step, so going out and back adds up although the trail's ends
        // may coincide.
        moved_ += std::hypot(p.x - last.x, p.y - last.y);
    }
    trail_.emplace_back(now, p);
    // The entry just added is never older than the limit, so the trail keeps at least one point.
    std::erase_if(trail_, [&](const auto& entry) { return entry.first < now - trailSpan; });
}

void HandView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    setCursor(Qt::OpenHandCursor);
    // The release adds no point; its time only tells how long the pointer rested.
    const Vec2 v = flick(trail_, secondsOf(*event));
    // The panel may close in its callback: nothing of it is touched after.
    if (panel_) panel_->onFlick(v, moved_);
}

} // namespace quillop
