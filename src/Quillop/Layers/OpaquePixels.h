#pragma once

#include <QImage>
#include <QRegion>

namespace quillop {

// A translucent window that no compositor blends with what lies below it shows each of its pixels' colours as they
// are: a transparent pixel black, a half-transparent one darkened towards black. Such a window can show only what
// is opaque, and be shaped to it.
//
// Makes every pixel of `image` within `area` (in the image's pixels) that is at least half opaque wholly opaque,
// in its own colour, and every other one wholly transparent; answers the pixels of `area` that are opaque now. The
// pixels are written in place, without detaching the image from a copy that shares them (a backing store's). An
// image in another format than premultiplied ARGB is left as it is, and all of `area` counts as opaque.
QRegion makeOpaque(const QImage& image, const QRect& area);

} // namespace quillop
