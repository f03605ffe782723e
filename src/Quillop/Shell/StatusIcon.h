#pragma once

#include "Brand/PixelArt.h"
#include "Quillop/Shell/StatusItemLook.h"

#include <QColor>
#include <QIcon>
#include <QImage>

#include <initializer_list>

namespace quillop {

// The tray icon of a look, drawn from the brand's pixel art. Trays tint nothing, so the ink is drawn in the
// colour given (the palette's text colour); dimmed is lower opacity; the waiting count, which a tray cannot
// show beside its icon, stands in an orange badge at the bottom right.
namespace StatusIcon {

// The art drawn at scale 1 on these squares, and at scale 2 on the larger ones, centred: a tray that asks for one
// of these sizes gets whole pixels, never a resampled picture.
inline constexpr std::initializer_list<int> sizes = {16, 22, 24, 32, 44, 48};
inline constexpr double dimmedOpacity = 0.4;

// The art of one size; the scale is 1 below 32 pixels and 2 from there.
QImage image(const StatusIconLook& look, const QColor& ink, int size);
QIcon icon(const StatusIconLook& look, const QColor& ink);

// The badge of a count, in the brand's palette: white digits 3 cells by 5 on orange, one cell of orange around.
PixelArt badge(std::size_t waiting);

} // namespace StatusIcon

} // namespace quillop
