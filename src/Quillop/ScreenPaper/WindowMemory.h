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

// Turns a top-level window's updates back on, which were off while its memory was readied, and has Qt paint all of
// it at the next turn of the event loop. Qt alone may paint it no more: a paint that it had asked itself for before
// the updates went off is dropped when its turn comes while they are off, and Qt then takes every later paint asked
// of the window for already asked, until the display exposes some of the window again.
void paintAgain(QWidget& window);

} // namespace quillop
