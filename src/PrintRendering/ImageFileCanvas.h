#pragma once

#include "PrintRendering/Raster.h"

#include <QImage>

#include <cstdint>

namespace quillop::ImageFileCanvas {

// Draws the picture at its own size onto white paper, its top-left corner at column x of row 0, clipped to
// the raster: colour becomes grey and (half-)transparent pixels are composited over white, so a transparent
// picture never prints black. Throws ImageImportError::unreadable when the picture cannot be converted.
void drawOnWhite(Raster& paper, const QImage& picture, int x);

// The height a picture may have, or ImageImportError::tooTall; a picture never yields 0 rows.
int checkedRows(std::int64_t rows);

} // namespace quillop::ImageFileCanvas
