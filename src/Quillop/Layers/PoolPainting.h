#pragma once

#include <functional>

class QPainter;

namespace quillop {

// Qt's raster painter splits each large fill among the threads of Qt's global pool, a few rows each, and waits for
// them all, again and again in one frame. On two cores, waking those threads costs more than they save: a frame
// of the shredder's falling strips takes twice as long as it does drawn on one thread. Qt does not split what a
// thread of that pool paints.
//
// Runs `draw` on a thread of Qt's global pool while this thread waits, with a painter of its own over the same
// pixels, clip and transform as `painter`, which is left as it was. `draw` runs here, on `painter`, when that
// cannot be: `painter` paints no picture in memory, its device transform is more than a scale and a move by whole
// pixels, or no thread of the pool is free. `painter` must have no clip, transform or other state set of its own
// yet, and `draw` must use what it is given only as a picture's painter may be used on any thread; it must not
// wait for this thread. An exception from `draw` comes out here.
void paintInPool(QPainter& painter, const std::function<void(QPainter&)>& draw);

} // namespace quillop
