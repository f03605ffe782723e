#pragma once

#include <functional>
#include <future>

class QSize;
class QWidget;

namespace quillop {

// Readies the memory that Qt keeps for a top-level window's pixels, at the window's size now, before the window
// paints into it. Qt makes a new block of it when a window's size changed, and the first paint then writes to each
// of its pages for the first time on the main thread: for a large window, tens of milliseconds on a virtual machine.
// Here Qt makes the block at once, with nothing painted, and the work pool fills it with transparent pixels.
// `before` is the window's size when it last painted: its updates have been off since. `then` runs on the main
// thread afterwards, and not once `window` is gone; at once when the window's size is still `before`. Until then
// the window must not paint, nor change its size, and the display must be done with what the window last showed.
// The window must not go before the future it gives is ready.
std::shared_future<void> readyWindowMemory(QWidget& window, QSize before, std::function<void()> then);

} // namespace quillop
