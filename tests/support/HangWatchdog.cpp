/*
 * Runs a watcher thread that sleeps on a condition variable until it is told to stop or the limit
 * passes. On time-out it has gdb print the stacks and aborts the process. `done` is guarded by
 * `mutex`, and stopHangWatchdog() joins the watcher before it returns.
 */
#include "support/HangWatchdog.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quillop::test {

namespace {

std::mutex mutex;
std::condition_variable stopped;
bool done = false;
std::thread watcher;

void printStacks() {
    const std::string pid = std::to_string(::getpid());
    // Whatever the machine's ptrace policy, this process lets its debugger in.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
    // gdb runs in batch mode, so it detaches and exits after the backtraces; -nx keeps the user's
    // init files out.
    const char* arguments[] = {
        "gdb", "-p", pid.c_str(), "-batch", "-nx", "-ex", "set pagination off", "-ex", "thread apply all bt", nullptr};
    pid_t debugger = 0;
    if (::posix_spawnp(&debugger, "gdb", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0) {
        std::fprintf(stderr, "(no gdb to print the stacks with)\n");
        return;
    }
    // Waiting keeps this process alive until gdb has finished with it.
    int status = 0;
    ::waitpid(debugger, &status, 0);
}

void watch(std::chrono::seconds limit) {
    std::unique_lock lock(mutex);
    // The predicate covers a stop that comes before this wait begins, as well as spurious
    // wake-ups.
    if (stopped.wait_for(lock, limit, [] { return done; })) return;
    std::fprintf(stderr, "\n*** The test has run for %lld s and is taken to hang; its threads' stacks:\n",
                 static_cast<long long>(limit.count()));
    std::fflush(stderr);
    printStacks();
    // abort() need not flush stdio buffers, so pending test output is written first.
    std::fflush(stdout);
    std::abort();
}

} // namespace

void startHangWatchdog(std::chrono::seconds limit) {
    watcher = std::thread(watch, limit);
}

void stopHangWatchdog() {
    {
        std::lock_guard lock(mutex);
        done = true;
        stopped.notify_all();
    }
    if (watcher.joinable()) watcher.join();
}

} // namespace quillop::test
