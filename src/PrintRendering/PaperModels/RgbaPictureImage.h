#pragma once

#include "PrintRendering/PaperModels/RgbaPicture.h"

#include <QImage>

#include <memory>
#include <optional>

namespace quillop {

// The platform edge of the paper models: a picture drawn into premultiplied sRGB RGBA (what the models take),
// and a model's picture as an image for a layer. Nothing for a null image or one above the size bound.
std::optional<RgbaPicture> rgbaPicture(const QImage& image);
QImage toImage(const RgbaPicture& picture);
// The picture as an image that shares its pixels and keeps them alive: a long print's picture runs to tens of
// megabytes, and every copy of it delays what shows it.
QImage sharingImage(const std::shared_ptr<const RgbaPicture>& picture);

} // namespace quillop
