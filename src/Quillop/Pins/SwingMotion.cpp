#include "Quillop/Pins/SwingMotion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillop {

SwingMotion::SwingMotion(const ScreenRect& frame, ScreenPoint grab)
    : lever{grab.x - frame.midX(), grab.y - (frame.minY() + frame.height / 2)},
      reach(std::max(1.0, std::hypot(frame.width, frame.height) * 0.5)), mouse{grab.x, grab.y}, last(mouse) {
    // The window must hold the sheet however it turns about the grab point: twice the farthest corner, and a
    // margin for the shadow.
    const std::array<Vec2, 4> corners{Vec2{frame.minX(), frame.minY()}, Vec2{frame.maxX(), frame.minY()},
                                      Vec2{frame.minX(), frame.maxY()}, Vec2{frame.maxX(), frame.maxY()}};
    double farthest = 0;
    for (const Vec2 corner : corners) farthest = std::max(farthest, length(corner - mouse));
    side = std::ceil(2 * farthest + 40);
}

double SwingMotion::stepSeconds(double raw) {
    if (raw <= 1.0 / 240) return 1.0 / 240;
    return std::min(raw, 0.05);
}

double SwingMotion::targetAngle() const {
    if (!holding) return 0;
    // The lever as the sheet is turned now; the torque of the pointer's velocity about the grab point.
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    const Vec2 turned{c * lever.x - s * lever.y, s * lever.x + c * lever.y};
    const double torque = turned.x * velocity.y - turned.y * velocity.x;
    return maxTilt * std::tanh(torque / (reach * 1000));
}

bool SwingMotion::step(double targetTimestamp) {
    const double previous = time.value_or(targetTimestamp - 1.0 / 60);
    time = targetTimestamp;
    const double dt = stepSeconds(targetTimestamp - previous);

    const double k = std::min(dt * 12, 1.0);
    const Vec2 instant = (mouse - last) / dt;
    last = mouse;
    velocity += k * (instant - velocity);

    spin += dt * (-damping * spin + spring * (targetAngle() - angle));
    angle += dt * spin;
    return atRest();
}

bool SwingMotion::atRest() const {
    return !holding && std::abs(angle) < 0.002 && std::abs(spin) < 0.02;
}

} // namespace quillop
