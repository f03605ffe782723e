#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace quillop {

// The memory that the request bodies of one server hold together, counted by holder (a body, from the time it
// is read until its request has been handled). A hard bound: a share grows only while the total stays within
// the limit.
class HTTPMemoryBudget {
public:
    explicit HTTPMemoryBudget(std::size_t limit) : limit_(limit) {}

    // Adds `bytes` to the holder's share; false, and nothing taken, when that does not fit.
    bool reserve(std::uint64_t holder, std::size_t bytes);
    void release(std::uint64_t holder, std::size_t bytes);
    // Ends the holder's share; answers how large it was.
    std::size_t releaseAll(std::uint64_t holder);

    std::size_t held() const { return held_; }
    std::size_t limit() const { return limit_; }

private:
    std::size_t limit_;
    std::size_t held_ = 0;
    std::map<std::uint64_t, std::size_t> shares_;
};

} // namespace quillop
