#pragma once

// A test program that runs past its limit has hung: before the test runner stops it, the watchdog prints
// every thread's stack (gdb attached to the process) so that the hang can be found from the log, then aborts.

#include <chrono>

namespace quillop::test {

// Starts watching; the program must call stopHangWatchdog() when its tests are done.
void startHangWatchdog(std::chrono::seconds limit);
void stopHangWatchdog();

} // namespace quillop::test
