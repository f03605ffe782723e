#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace quillop {

// Threads kept for the frames of one animation: `run` shares the rows of a picture among them and the calling
// thread, as `inRowBlocks` does, and returns once every row is done, without starting a thread each frame. The
// helpers sleep between runs and end with the object. One thread calls `run` at a time.
class RowWorkers {
public:
    // `helpers` threads besides the calling one; by default one fewer than the processors this process may run
    // on (at most seven).
    explicit RowWorkers(int helpers = defaultHelpers());
    ~RowWorkers();
    RowWorkers(const RowWorkers&) = delete;
    RowWorkers& operator=(const RowWorkers&) = delete;

    // Runs `rows(first, end)` over rows top … bottom − 1 in blocks of 8, the blocks taken in turn by whichever
    // thread is free; all of them are done when it returns.
    void run(int top, int bottom, const std::function<void(int first, int end)>& rows);

    int helpers() const { return int(threads_.size()); }
    static int defaultHelpers();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::vector<std::thread> threads_;
};

} // namespace quillop
