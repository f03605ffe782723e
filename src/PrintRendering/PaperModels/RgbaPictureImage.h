#pragma once

#include "PrintRendering/PaperModels/RgbaPicture.h"

#include <QImage>

#include <optional>

namespace quillop {

// The platform edge of the paper models: a picture drawn into premultiplied sRGB RGBA (what the models take),
// and a model's picture as an image for a layer. Nothing for a null image or one above the size bound.
std::optional<RgbaPicture> rgbaPicture(const QImage& image);
QImage toImage(const RgbaPicture& picture);

} // namespace quillop
