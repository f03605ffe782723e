#pragma once

#include "Quillop/Layers/LayerValues.h"

#include <QPainterPath>

#include <optional>
#include <string_view>
#include <variant>

namespace quillop {

// A value that an animation moves a layer property through.
using AnimationValue = std::variant<double, Vec2, CanvasRect, QPainterPath>;

// The layer properties that animations can move, by their key paths:
//   "position" (Vec2), "position.x" and "position.y" (double), "bounds" (CanvasRect), "opacity",
//   "shadowOpacity" (double), "shadowPath" (QPainterPath) and "transform.rotation.z" (double, radians: the
//   transform's turn about the z axis through the anchor point, counterclockwise with y upward).
enum class KeyPath { position, positionX, positionY, bounds, opacity, shadowOpacity, shadowPath, rotationZ };

// The key path of a name; none for a name that is not one of the above.
std::optional<KeyPath> keyPathNamed(std::string_view name);

// Whether a value has the type that the key path animates.
bool fits(KeyPath path, const AnimationValue& value);

// The property's value in a set of layer values; a missing shadow path reads as an empty path.
AnimationValue read(KeyPath path, const LayerValues& values);

// Sets the property. A rotation replaces the transform's turn about z and keeps the rest of it.
void write(KeyPath path, const AnimationValue& value, LayerValues& values);

// The value a fraction `progress` of the way from `from` to `to` (both of the key path's type). Paths of
// the same elements move point by point; others jump half way.
AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double progress);

} // namespace quillop
