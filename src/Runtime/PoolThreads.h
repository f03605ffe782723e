#pragma once

class QThreadPool;

namespace quillop {

// Makes `count` threads of a Qt pool now and keeps them for the pool's life, as all it will ever have: the pool
// then never makes a thread again. A thread of a Qt pool runs an event loop, which takes descriptors as the
// thread starts, and the platform's event loop ends the process when none is left; a pool that made its threads
// as work came, and let idle ones end, could take the application down the moment descriptors ran out. For a pool
// that runs nothing yet (at launch). Its waitForDone ends every thread it has: the pool's owner never calls it.
void keepPoolThreads(QThreadPool& pool, int count);

} // namespace quillop
