#pragma once

#include "Brand/PixelArt.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace quillop::Brand {

// The fixed map from cell character to colour (0xRRGGBB): "#" black, "w" white, "o" orange. Every other
// character is an empty, transparent cell.
const std::map<std::string, std::uint32_t>& palette();

// The stored drawings, 16 × 16 each: the logo (a printer body with a sheet standing out of it) and the printer
// in colour, from which the unavailable menu-bar icon is made.
const PixelArt& logo();
const PixelArt& printer();

enum class MenuBarState { unavailable, ready, printing };
// The menu-bar icon of a state; the unavailable one is the printer's black outline, made anew on each call.
PixelArt menuBarArt(MenuBarState state);

// An sRGB colour of those components and alpha.
QColor color(std::uint32_t rgb, double alpha = 1);

// Fills the drawing's runs, one rectangle each, with the top-left cell at the origin. Qt's y axis points down,
// so row 0 lands at the top as it does in the drawing.
void drawPixelArt(QPainter& painter, const PixelArt& art, double originX, double originY, double cell);
// The drawing at a whole scale on a transparent RGBA bitmap; none for a scale below 1 or when no bitmap can be
// made.
std::optional<QImage> pixelArtImage(const PixelArt& art, int scale);
// The image as PNG bytes; none when it cannot be encoded.
std::optional<std::string> pngData(const QImage& image);
// The logo as a square PNG, 16 × scale pixels a side: the largest multiple of 16 that fits the size asked for;
// none below 16.
std::optional<std::string> logoPNG(int size);

// The drawing as an SVG document: one path per palette colour in use, coordinates in cells.
std::string pixelArtSVG(const PixelArt& art);

} // namespace quillop::Brand
