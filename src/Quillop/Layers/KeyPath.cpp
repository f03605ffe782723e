/*
 * Turns key path names into enum values, and reads, writes and blends the layer values they stand
 * for. The functions share no state but one rule: the variant must hold the type that fits() gives
 * for the path. write() and interpolate() take the value out with std::get, which throws on any
 * other type, so values need checking beforehand.
 */
#include "Quillop/Layers/KeyPath.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace quillop {

namespace {

constexpr std::array<std::pair<std::string_view, KeyPath>, 8> names{{
    {"position", KeyPath::position},
    {"position.x", KeyPath::positionX},
    {"position.y", KeyPath::positionY},
    {"bounds", KeyPath::bounds},
    {"opacity", KeyPath::opacity},
    {"shadowOpacity", KeyPath::shadowOpacity},
    {"shadowPath", KeyPath::shadowPath},
    {"transform.rotation.z", KeyPath::rotationZ},
}};

// Takes the angle from the first column alone, so a uniform positive scale cancels out. The result
// lies between -pi and pi: entries (1,0) = 1 and (0,0) = 0 give pi/2, while a full turn reads as
// 0.
double turnAboutZ(const Matrix4& transform) {
    return std::atan2(transform(1, 0), transform(0, 0));
}

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

QPainterPath mix(const QPainterPath& a, const QPainterPath& b, double t) {
    // Comparing the counts first keeps elementAt() within both paths. Blending needs the same
    // element types in the same order, since only positions are moved below; otherwise the result
    // is a for t below 0.5 and b from 0.5 on.
    bool alike = a.elementCount() == b.elementCount();
    for (int i = 0; alike && i < a.elementCount(); ++i) alike = a.elementAt(i).type == b.elementAt(i).type;
    if (!alike) return t < 0.5 ? a : b;
    QPainterPath out = a;
    for (int i = 0; i < a.elementCount(); ++i)
        out.setElementPositionAt(i, mix(a.elementAt(i).x, b.elementAt(i).x, t),
                                 mix(a.elementAt(i).y, b.elementAt(i).y, t));
    return out;
}

} // namespace

std::optional<KeyPath> keyPathNamed(std::string_view name) {
    for (const auto& [text, path] : names)
        if (text == name) return path;
    return std::nullopt;
}

bool fits(KeyPath path, const AnimationValue& value) {
    switch (path) {
    case KeyPath::position:
        return std::holds_alternative<Vec2>(value);
    case KeyPath::bounds:
        return std::holds_alternative<CanvasRect>(value);
    case KeyPath::shadowPath:
        return std::holds_alternative<QPainterPath>(value);
    // The five remaining paths are all doubles; a new path of another type needs its own case
    // here.
    default:
        return std::holds_alternative<double>(value);
    }
}

AnimationValue read(KeyPath path, const LayerValues& values) {
    switch (path) {
    case KeyPath::position:
        return values.position;
    case KeyPath::positionX:
        return values.position.x;
    case KeyPath::positionY:
        return values.position.y;
    case KeyPath::bounds:
        return values.bounds;
    case KeyPath::opacity:
        return values.opacity;
    case KeyPath::shadowOpacity:
        return values.shadowOpacity;
    case KeyPath::shadowPath:
        return values.shadowPath.value_or(QPainterPath());
    case KeyPath::rotationZ:
        return turnAboutZ(values.transform);
    }
    // Reached only by a value outside the enum, as each enumerator returns above.
    return 0.0;
}

void write(KeyPath path, const AnimationValue& value, LayerValues& values) {
    switch (path) {
    case KeyPath::position:
        values.position = std::get<Vec2>(value);
        break;
    case KeyPath::positionX:
        values.position.x = std::get<double>(value);
        break;
    case KeyPath::positionY:
        values.position.y = std::get<double>(value);
        break;
    case KeyPath::bounds:
        values.bounds = std::get<CanvasRect>(value);
        break;
    case KeyPath::opacity:
        values.opacity = std::get<double>(value);
        break;
    case KeyPath::shadowOpacity:
        values.shadowOpacity = std::get<double>(value);
        break;
    case KeyPath::shadowPath:
        values.shadowPath = std::get<QPainterPath>(value);
        break;
    case KeyPath::rotationZ: {
        // Only the missing part of the turn is multiplied in, which keeps the rest of the
        // transform: at a current turn of 0.5, writing 1.25 adds a rotation of 0.75.
        const double turn = std::get<double>(value) - turnAboutZ(values.transform);
        values.transform = values.transform * Matrix4::rotation(Vec3{0, 0, 1}, turn);
        break;
    }
    }
}

AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double progress) {
    return std::visit(
        [&](const auto& a) -> AnimationValue {
            using T = std::decay_t<decltype(a)>;
            // The type held by from picks the branch, and to must hold the same one. Progress is
            // not clamped: from 0 to 10, 0.25 gives 2.5 and 1.2 gives 12.
            const T& b = std::get<T>(to);
            if constexpr (std::is_same_v<T, double>) {
                return mix(a, b, progress);
            } else if constexpr (std::is_same_v<T, Vec2>) {
                return Vec2{mix(a.x, b.x, progress), mix(a.y, b.y, progress)};
            } else if constexpr (std::is_same_v<T, CanvasRect>) {
                return CanvasRect{mix(a.x, b.x, progress), mix(a.y, b.y, progress), mix(a.width, b.width, progress),
                                  mix(a.height, b.height, progress)};
            } else {
                return mix(a, b, progress);
            }
        },
        from);
}

} // namespace quillop
