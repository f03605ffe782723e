#pragma once

class QThread;

namespace quillop {

// The threads that serve the print port: the server's queue (its listener and connections), the thread that its
// requests' handlers start on, and the few that the IPP queues' executors share. Each is made once and kept for
// the life of the process (see lastingThread): servers and queues made again (a setting changed) go on the same
// threads. The application starts them all at launch, before the port takes its first connection, so that no
// thread is made while the port's clients may hold every descriptor there is.
namespace ServerThreads {

void startAll();
QThread* queue();
QThread* requests();

} // namespace ServerThreads

} // namespace quillop
