/*
 * Hands out the print port's lasting threads by name; startAll calls the accessors for their
 * effect and ignores the results.
 */
#include "PrintServer/ServerThreads.h"

#include "PrintServer/IPPQueueThreads.h"
#include "Runtime/LastingThread.h"

namespace quillop::ServerThreads {

void startAll() {
    queue();
    requests();
    IPPQueueThreads::shared();
}

QThread* queue() {
    return lastingThread("Quillop.http");
}

QThread* requests() {
    return lastingThread("Quillop.http.requests");
}

} // namespace quillop::ServerThreads
