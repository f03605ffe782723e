// Cutting the composition's picture to its crop rectangle.
#include "PrintRendering/ImageComposition.h"

#include <algorithm>
#include <cmath>

namespace quillop {

std::optional<QImage> ImageComposition::cropped(const QImage& image, const Crop& crop) {
    // Standardize: a negative size counts from the other corner.
    const double minX = crop.width < 0 ? crop.x + crop.width : crop.x;
    const double minY = crop.height < 0 ? crop.y + crop.height : crop.y;
    const double w = double(image.width()), h = double(image.height());

    // The pixel rectangle, rounded half away from zero and at least one pixel each way.
    const double x = std::round(minX * w), y = std::round(minY * h);
    const double width = std::max(1.0, std::round(std::abs(crop.width) * w));
    const double height = std::max(1.0, std::round(std::abs(crop.height) * h));

    // Clipped to the picture while still in doubles, so that a wild rectangle cannot overflow an integer.
    const double left = std::max(x, 0.0), top = std::max(y, 0.0);
    const double right = std::min(x + width, w), bottom = std::min(y + height, h);
    if (!(left < right && top < bottom)) return std::nullopt;
    return image.copy(int(left), int(top), int(right - left), int(bottom - top));
}

} // namespace quillop
