#include "PrintRendering/Photobooth/BoothFace.h"

#include <algorithm>
#include <cmath>

namespace quillop {

namespace {
bool placeable(BoothPoint p) {
    return std::abs(p.x) <= BoothFace::farthest && std::abs(p.y) <= BoothFace::farthest;
}
} // namespace

bool BoothFace::isPlaceable() const {
    // NaN fails every comparison, infinities the bound.
    return placeable(eyes[0]) && placeable(eyes[1]) && (!nose || placeable(*nose));
}

std::vector<BoothFace> BoothFace::sortedLeftToRight(const std::vector<BoothFace>& faces) {
    // Only finite sums are compared, so the order stays a strict weak one even with NaN among the points.
    std::vector<BoothFace> sorted = faces;
    std::stable_sort(sorted.begin(), sorted.end(), [](const BoothFace& a, const BoothFace& b) {
        if (!a.isPlaceable() || !b.isPlaceable()) return a.isPlaceable() && !b.isPlaceable();
        return a.eyes[0].x + a.eyes[1].x < b.eyes[0].x + b.eyes[1].x;
    });
    return sorted;
}

} // namespace quillop
