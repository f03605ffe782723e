#pragma once

#include "PrintRendering/PaperModels/PaperPicture.h"
#include "Runtime/OffThread.h"

#include <utility>
#include <vector>

namespace quillop {

// Makes the PNG of a print's paper picture (at the pixels per dot of saved and copied files) on the thread pool
// and gives it to the awaiting coroutine on its own thread: a long print never holds up the windows.
inline auto paperPngOffThread(std::vector<Scanline> rows) {
    return offThread([rows = std::move(rows)] { return PaperPicture::pngData(rows, PaperPicture::pngScale); });
}

} // namespace quillop
