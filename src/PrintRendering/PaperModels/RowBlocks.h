#pragma once

#include <functional>

namespace quillop {

// The rows of one block, the share that one thread takes at a time.
inline constexpr int rowsPerBlock = 8;

// Runs `rows(first, end)` over rows top … bottom − 1 in blocks of 8, the blocks taken in turn by up to eight
// threads (the calling one among them) and all joined before it returns. For pure per-row work whose result
// does not depend on the number of threads; a range of few blocks stays on the calling thread.
void inRowBlocks(int top, int bottom, const std::function<void(int first, int end)>& rows);

} // namespace quillop
