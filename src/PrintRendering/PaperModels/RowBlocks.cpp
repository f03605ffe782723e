/*
 * Splits a range of rows into blocks and deals them out by a fixed stride, so the threads need no
 * shared counter or lock.
 */
#include "PrintRendering/PaperModels/RowBlocks.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace quillop {

namespace {

constexpr int blocksPerWorker = 8;
constexpr int maxWorkers = 8;

} // namespace

void inRowBlocks(int top, int bottom, const std::function<void(int first, int end)>& rows) {
    const int blocks = std::max(0, (bottom - top + rowsPerBlock - 1) / rowsPerBlock);
    // A worker needs eight blocks to be worth starting: 40 blocks on 16 processors give min(16, 8)
    // = 8, cut to 5. An unknown processor count of 0 is raised to 1.
    const int workers = std::clamp(std::min(int(std::thread::hardware_concurrency()), maxWorkers), 1,
                                   std::max(1, blocks / blocksPerWorker));
    const auto work = [&](int worker) {
        for (int block = worker; block < blocks; block += workers)
            rows(top + block * rowsPerBlock, std::min(bottom, top + (block + 1) * rowsPerBlock));
    };
    std::vector<std::thread> helpers;
    int started = 1;
    try {
        for (; started < workers; ++started) helpers.emplace_back(work, started);
    } catch (const std::system_error&) {
        // No thread to be had: the calling thread takes over the shares that have none.
    }
    // `started` rises only after a thread exists, so a failed start leaves exactly the shares from
    // `started` on to run here.
    for (int w = started; w < workers; ++w) work(w);
    work(0);
    for (std::thread& helper : helpers) helper.join();
}

} // namespace quillop
