#pragma once

#include "Paint/Bitmap.h"
#include "Paint/Pattern.h"
#include "Paint/Point.h"

#include <cstdint>
#include <map>
#include <string>

namespace quillop {

// Nearest-neighbour scaling to width × height (each at least 1).
Bitmap scaledDots(const Bitmap& source, std::int64_t width, std::int64_t height);

// The pattern turned clockwise by q quarter turns (negative turns counter-clockwise).
Pattern rotatedPattern(const Pattern& pattern, std::int64_t quarterTurns);

// The step of each arrow key, by its key name ("ArrowLeft" …).
const std::map<std::string, Point, std::less<>>& arrowSteps();

// Removes the last Unicode scalar of a non-empty UTF-8 text and returns it (a combining mark goes alone).
// A broken sequence at the end goes as one byte and reads as U+FFFD.
char32_t removeLastScalar(std::string& text);

} // namespace quillop
