#pragma once

#include "PrintRendering/Photobooth/BoothGeometry.h"

#include <array>
#include <optional>
#include <vector>

namespace quillop {

// One face in a shot, in picture coordinates (x to the right, y downwards), as the caller's face detection
// found it: the two eyes, either first, and the nose when it was found.
struct BoothFace {
    std::array<BoothPoint, 2> eyes;
    std::optional<BoothPoint> nose;

    // Faces further from the picture than this are nonsense from the detector.
    static constexpr double farthest = 1'000'000;

    // Every point finite and within `farthest` of the origin in both coordinates: only such a face can be
    // placed in a picture (a hat is measured in whole dots from it).
    bool isPlaceable() const;

    // Left to right by the sum of the two eyes' x coordinates, keeping the given order of equal sums. Faces
    // that cannot be placed come last, in their given order, so they never shift the others' places.
    static std::vector<BoothFace> sortedLeftToRight(const std::vector<BoothFace>& faces);

    bool operator==(const BoothFace&) const = default;
};

} // namespace quillop
