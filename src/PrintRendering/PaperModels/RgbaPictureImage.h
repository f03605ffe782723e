#pragma once

#include "PrintRendering/PaperModels/PixelRect.h"
#include "PrintRendering/PaperModels/RgbaPicture.h"

#include <QImage>

#include <memory>
#include <optional>

namespace quillop {

// The platform edge of the paper models: a picture drawn into premultiplied sRGB RGBA (what the models take),
// and a model's picture as an image for a layer. Nothing for a null image or one above the size bound.
std::optional<RgbaPicture> rgbaPicture(const QImage& image);
QImage toImage(const RgbaPicture& picture);
// The same over the picture's own pixels, without a copy: the image keeps the picture alive, and the picture
// must not change while an image shows it. For the pictures that run to megabytes (a long strip, an
// animation's frames).
QImage toImage(std::shared_ptr<const RgbaPicture> picture);
// A part of a picture whose bytes were written in the order of premultiplied ARGB32 words on this machine (BGRA
// on a little-endian one), over its pixels without a copy as above: what a screen paints without converting.
QImage toNativeImage(std::shared_ptr<const RgbaPicture> picture, PixelRect part);

} // namespace quillop
