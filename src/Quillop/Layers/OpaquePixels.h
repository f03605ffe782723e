#pragma once

#include <QImage>
#include <QRegion>

#include <functional>

class QPainter;

namespace quillop {

// A translucent window that no compositor blends with what lies below it shows each of its pixels' colours as they
// are: a transparent pixel black, a half-transparent one darkened towards black. Such a window can show only what
// is opaque, and be shaped to it.
//
// Makes every pixel of `image` within `area` (in the image's pixels) that is at least half opaque wholly opaque,
// in its own colour, and every other one wholly transparent; answers the pixels of `area` that are opaque now. The
// pixels are written in place, without detaching the image from a copy that shares them (a backing store's). An
// image in another format than premultiplied ARGB is left as it is, and all of `area` counts as opaque. With a
// `step` of more than one row, the rows go by that many from a row a multiple of it, and the region holds only what
// is opaque in all of a step's rows that `area` holds. With a `slack`, steps one below the other join into one band of
// the columns opaque in all of their rows, each run paired with the one in its place, as long as none of them loses
// more than `slack` pixels at either end of a run: the region then holds far fewer rectangles where an edge slants (the
// X server clips a window to a new shape, and repaints what it uncovers, at a cost that grows with the rectangles of
// both the shape and what lies below). A large area is shared with a thread of Qt's global pool, when one is free,
// and done once both are.
QRegion makeOpaque(const QImage& image, const QRegion& area, int step = 1, int slack = 0);

// Paints with `draw` as `paintInPool` does, for a window that shows only what is opaque, and makes what it painted
// opaque or clear on the same thread right after, within `drawn` (in the painter's points; what lies beyond was only
// cleared). Answers the window's opaque pixels anew, in the pixels of the painter's device: those of `shape`, its
// opaque pixels before, outside the part painted (the clip that Qt gave the device, or all of it), and the opaque
// ones of that part; at a whole number of device pixels a point, what is opaque in every device row of a point; with
// a `slack` in points, the device pixels in it joined as `makeOpaque` does. `shape` as it is when the painter paints
// no picture in memory.
QRegion paintOpaqueInPool(QPainter& painter, const QRect& drawn, const QRegion& shape,
                          const std::function<void(QPainter&)>& draw, double slack = 0);

} // namespace quillop
