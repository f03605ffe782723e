#pragma once

#include "PrintRendering/PaperModels/CanvasRect.h"
#include "PrintRendering/PaperModels/Vector.h"
#include "Quillop/ScreenPaper/PaperSlot.h"

namespace quillop {

// The measures of the hanging paper: plain functions of the slot, the strip's length and the pointer's pull.
// A printer dot shows as half a point, as a whole point while zoomed.
namespace PaperGeometry {

// The panel is this much wider than the paper, half on each side.
inline constexpr double sideMargin = 28;
// The panel reaches this far below the paper; a long strip stops this far above the screen's bottom.
inline constexpr double bottomMargin = 44;
// The paper buttons' size.
inline constexpr double buttonsWidth = 176;
inline constexpr double buttonsHeight = 28;
// Least gap between the buttons and the top edge that hides the paper.
inline constexpr double buttonsGap = 8;

// A length of `dots` dots (or rows) on screen, rounded up to whole pixels of `scale`.
double points(double dots, bool zoomed, double scale);

// The points between the slot's top and the bottom of its screen.
double room(const PaperSlot& slot);

// The pull kept where the strip's bottom stays at least `bottomMargin` above the screen's bottom: 0 for a strip
// that fits, never negative.
double clampPull(double pull, double paperHeight, double room);

// The panel for a paper of that size pulled up by `pull`: its top on the slot's top, centred on the slot's
// middle, as tall as the shown paper and the bottom margin but no taller than the room.
ScreenRect panelFrame(const PaperSlot& slot, double paperWidth, double paperHeight, double pull);

// How many rows a new print feeds out: on an empty strip all of it below what hides under the top edge, else the
// print and the separator below it.
int feedRows(bool stripWasEmpty, int stripLength, int lead, int printRows);
// The feed runs at 80 rows a second, for at least half a second and at most four.
double feedSeconds(int rows);

// The paper buttons beside a print, in the view's coordinates: centred on the separator above a print below the
// newest, or halfway between the paper's visible top and the newest print's top, never closer than the gap to
// `visibleTop`; and the band of the buttons and the paper between them and the print's top.
struct ButtonsPlace {
    CanvasRect frame;
    CanvasRect band;
    bool operator==(const ButtonsPlace&) const = default;
};
ButtonsPlace buttonsPlace(Vec2 paperPosition, double printTop, bool newest, double rowHeight, double visibleTop);

} // namespace PaperGeometry

} // namespace quillop
