#pragma once

#include "Paint/FontName.h"
#include "Paint/Point.h"
#include "Paint/StickerPen.h"
#include "Paint/TextRendering.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillop {

// A sticker's words in its words box: the largest offered size of Chicago (then Geneva 10 and 9) in which
// every line fits, centred, slanted by the angle about the box's centre, written into the pen's ink. Answers
// the typing caret: one bar of dots in pen coordinates, slanted with the words. Lines are separated by "\n".
std::vector<Point> fitWords(Pen& pen, const std::array<std::int64_t, 4>& box, std::optional<double> angle,
                            std::string_view words);

// The plain metrics of a face and each line rendered in it, with the current display fonts.
std::pair<TextMetrics, std::vector<RenderedLine>> renderLines(FontName font, std::int64_t size,
                                                              const std::vector<std::string>& lines);

// Text split at every "\n", empty lines kept: an empty text is one empty line.
std::vector<std::string> splitLines(std::string_view text);

} // namespace quillop
