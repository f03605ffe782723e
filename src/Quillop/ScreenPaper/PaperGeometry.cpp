/*
 * Works out sizes, places and times for the hanging paper from its arguments alone, keeping no
 * state. Screen and view heights run upward, so a top is the larger number and a distance down is
 * subtracted from it.
 */
#include "Quillop/ScreenPaper/PaperGeometry.h"

#include "PrintRendering/PageLayout.h"
#include "PrintRendering/PaperModels/Rounding.h"

#include <algorithm>
#include <cmath>

namespace quillop::PaperGeometry {

double points(double dots, bool zoomed, double scale) {
    // Rounding is done in pixels: 101 dots unzoomed are 50.5 points, which stays so at scale 2 and
    // becomes 51 at scale 1.
    return std::ceil(dots * 0.5 * (zoomed ? 2 : 1) * scale) / scale;
}

double room(const PaperSlot& slot) {
    return slot.top - slot.screen.frame.minY();
}

double clampPull(double pull, double paperHeight, double room) {
    // A paper 1000 high in a room of 800 can be pulled up by 1000 + 44 - 800 = 244 at most. For a
    // paper that fits, the limit would be negative and is raised to 0.
    return std::min(std::max(0.0, paperHeight + bottomMargin - room), std::max(0.0, pull));
}

ScreenRect panelFrame(const PaperSlot& slot, double paperWidth, double paperHeight, double pull) {
    const double height = std::min(room(slot), paperHeight - pull + bottomMargin);
    const double width = paperWidth + sideMargin;
    return {slot.middle - width / 2, slot.top - height, width, height};
}

int feedRows(bool stripWasEmpty, int stripLength, int lead, int printRows) {
    // With a strip of 500 rows and a lead of 40, this feeds 500 - 28 = 472 rows.
    if (stripWasEmpty) return stripLength - (lead - 12);
    return printRows + PageLayout::separatorRows;
}

double feedSeconds(int rows) {
    // 20 rows take the least time, 0.5 seconds, 200 take 2.5, and from 320 on it stays at 4.
    return std::min(4.0, std::max(0.5, rows / 80.0));
}

ButtonsPlace buttonsPlace(Vec2 paperPosition, double printTop, bool newest, double rowHeight, double visibleTop) {
    const double middle = newest ? (std::min(visibleTop, paperPosition.y) + printTop) / 2
                                 : printTop + rowHeight * PageLayout::separatorRows * 0.5;
    // With the visible top at 500 the centre is at most 478, which puts the buttons' top edge at
    // 492.
    const double centre = std::min(visibleTop - buttonsGap - buttonsHeight / 2, middle);
    ButtonsPlace place;
    place.frame = {roundHalfAwayFromZero(paperPosition.x - buttonsWidth / 2),
                   roundHalfAwayFromZero(centre - buttonsHeight / 2), buttonsWidth, buttonsHeight};
    // The buttons can reach below the print's top; the band then starts at their lower edge and
    // still covers them whole.
    const double bottom = std::min(printTop, place.frame.minY());
    place.band = {place.frame.minX(), bottom, buttonsWidth, place.frame.maxY() - bottom};
    return place;
}

} // namespace quillop::PaperGeometry
