#pragma once

class QThreadPool;

namespace quillop {

// The threads for the application's own blocking work (decoding, rendering, making pictures), which the
// application waits for as it ends. Not Qt's global pool: Qt's raster painter hands each large fill to that pool
// and waits for it, so that work of ours queued there would hold a frame up until the work was done.
QThreadPool& workPool();

} // namespace quillop
