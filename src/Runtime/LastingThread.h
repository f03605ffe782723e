#pragma once

#include <string>

class QThread;

namespace quillop {

// A thread with an event loop, for the objects that live on it (a server's queue, an executor), started at its
// first call and kept for the life of the process: one by name. A thread's event loop takes descriptors as the
// thread starts, and the platform's event loop ends the process when none is left, so a thread that is made
// again whenever it is needed can take the application down the moment descriptors run out; one made at launch
// and kept cannot. Its event loop ends as the application object goes. Callable from any thread.
QThread* lastingThread(const std::string& name);

} // namespace quillop
