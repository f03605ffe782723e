#include "Quillop/Pins/SwingMotion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace quillop {

SwingMotion::SwingMotion(const ScreenRect& frame, ScreenPoint grab)
    : lever{grab.x - frame.midX(), grab.y - (frame.minY() + frame.height / 2)},
      reach(std::max(1.0, std::hypot(frame.width, frame.height) * 0.5)),
      window(windowOf(frame, grab)), mouse{grab.x, grab.y}, last(mouse) {}

ScreenRect SwingMotion::windowOf(const ScreenRect& frame, ScreenPoint grab) {
    // The sheet is a rectangle: turned, it lies within the box of its turned corners. Each corner sweeps an arc
    // about the grab point, which reaches furthest along an axis either at one of its ends or where it crosses
    // that axis.
    const std::array<Vec2, 4> corners{Vec2{frame.minX(), frame.minY()}, Vec2{frame.maxX(), frame.minY()},
                                      Vec2{frame.minX(), frame.maxY()}, Vec2{frame.maxX(), frame.maxY()}};
    double left = 0;
    double right = 0;
    double bottom = 0;
    double top = 0;
    const auto take = [&](Vec2 p) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    };
    for (const Vec2 corner : corners) {
        const Vec2 c = corner - Vec2{grab.x, grab.y};
        const double r = length(c);
        const double at = std::atan2(c.y, c.x);
        for (const double turn : {-widestTurn, widestTurn})
            take({c.x * std::cos(turn) - c.y * std::sin(turn), c.x * std::sin(turn) + c.y * std::cos(turn)});
        for (int quarter = 0; quarter < 4; ++quarter) {
            const double axis = quarter * std::numbers::pi / 2;
            if (std::abs(std::remainder(axis - at, 2 * std::numbers::pi)) <= widestTurn)
                take({r * std::cos(axis), r * std::sin(axis)});
        }
    }
    // Room for the shadow, and whole points.
    constexpr double margin = 20;
    const double x = std::floor(left - margin);
    const double y = std::floor(bottom - margin);
    return {x, y, std::ceil(right + margin) - x, std::ceil(top + margin) - y};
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
