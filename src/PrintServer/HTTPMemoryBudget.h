#pragma once

#include <cstddef>
#include <map>

namespace quillop {

// The memory that the request bodies of one server hold together, counted by holder (a connection). A share
// grows only while the total stays within the limit, unless the holder may overrun it: the server lets the
// oldest body being read overrun, so that one request can always finish and give its memory back.
class HTTPMemoryBudget {
public:
    explicit HTTPMemoryBudget(std::size_t limit) : limit_(limit) {}

    // Adds `bytes` to the holder's share; false when that does not fit and the holder may not overrun.
    bool reserve(const void* holder, std::size_t bytes, bool mayOverrun);
    void release(const void* holder, std::size_t bytes);
    // Ends the holder's share; answers how large it was.
    std::size_t releaseAll(const void* holder);

    std::size_t held() const { return held_; }

private:
    std::size_t limit_;
    std::size_t held_ = 0;
    std::map<const void*, std::size_t> shares_;
};

} // namespace quillop
