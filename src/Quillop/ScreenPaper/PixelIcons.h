#pragma once

#include "PrintRendering/PaperModels/PaperStrip.h"

#include <QImage>

#include <map>
#include <optional>
#include <string>

namespace quillop {

// The pixel-art icons of the paper buttons and the throw-style menu, each built once on first use with
// `pixelImage` and kept; none when it cannot be built. 13 × 13 pixels, the plane 13 × 11 and the pin 11 × 13.
const std::optional<QImage>& saveIcon();
const std::optional<QImage>& pinIcon();
const std::optional<QImage>& shredIcon();
const std::optional<QImage>& planeIcon();
const std::optional<QImage>& binIcon();
const std::optional<QImage>& fireIcon();

// The three colours of the pin head, also those of the pin icon: "R" red, "r" its shade, "W" the shine.
const std::map<std::string, PaperStrip::Colour>& pinColours();
// The 11 × 11 pixel picture of a pin head, which desktop pins and the pinned drag picture show.
const std::optional<QImage>& pinHead();

} // namespace quillop
