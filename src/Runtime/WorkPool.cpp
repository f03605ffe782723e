#include "Runtime/WorkPool.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace quillop {

QThreadPool& workPool() {
    // Never destroyed: it is waited for where Qt waits for its own pool, as the application object goes.
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool();
        qAddPostRoutine([] { workPool().waitForDone(); });
        return made;
    }();
    return *pool;
}

} // namespace quillop
