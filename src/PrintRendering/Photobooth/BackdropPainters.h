#pragma once

#include "PrintRendering/Photobooth/BackdropCanvas.h"

#include <string>
#include <vector>

namespace quillop {

// The painters behind Backdrop::render, each drawing on a white canvas with at least one row and column. The
// variant is a whole number, not negative; painters that move things smoothly use it as a real number.
void paintSnow(BackdropCanvas& canvas, int variant);
void paintStars(BackdropCanvas& canvas, int variant);
void paintConfetti(BackdropCanvas& canvas, int variant);
void paintHearts(BackdropCanvas& canvas, int variant);
void paintLights(BackdropCanvas& canvas, int variant);
void paintCurtain(BackdropCanvas& canvas, int variant);
void paintSunburst(BackdropCanvas& canvas, int variant);
// Ignores the scale: one letter dot is always one picture dot.
void paintWords(BackdropCanvas& canvas, int variant, const std::vector<std::string>& words);

} // namespace quillop
