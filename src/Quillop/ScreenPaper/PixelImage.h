#pragma once

#include "PrintRendering/PaperModels/PaperStrip.h"

#include <QImage>

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillop {

// A small picture drawn from rows of characters, the first row at the top, one pixel a character: a
// character of the colour map is that colour, opaque; "#" is always the paper's ink; any other character
// (".") is transparent, as is the rest of a row shorter than the longest. Premultiplied sRGB RGBA. None
// without rows or when every row is empty.
std::optional<QImage> pixelImage(std::span<const std::string_view> rows,
                                 std::map<std::string, PaperStrip::Colour> colours);

} // namespace quillop
