#include "PrintServer/HTTPMemoryBudget.h"

#include <algorithm>

namespace quillop {

bool HTTPMemoryBudget::reserve(std::uint64_t holder, std::size_t bytes) {
    if (bytes > limit_ - held_) return false;
    held_ += bytes;
    shares_[holder] += bytes;
    return true;
}

void HTTPMemoryBudget::release(std::uint64_t holder, std::size_t bytes) {
    auto share = shares_.find(holder);
    if (share == shares_.end()) return;
    bytes = std::min(bytes, share->second);
    share->second -= bytes;
    held_ -= bytes;
    if (share->second == 0) shares_.erase(share);
}

std::size_t HTTPMemoryBudget::releaseAll(std::uint64_t holder) {
    auto share = shares_.find(holder);
    if (share == shares_.end()) return 0;
    const std::size_t bytes = share->second;
    held_ -= bytes;
    shares_.erase(share);
    return bytes;
}

} // namespace quillop
