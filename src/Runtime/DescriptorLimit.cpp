/*
 * Reads the process's soft descriptor limit, or first lifts it to the hard one; a failed read
 * counts as no limit.
 */
#include "Runtime/DescriptorLimit.h"

#include <limits>

#include <sys/resource.h>

namespace quillop {

namespace {
// What a limit that cannot be read counts as: none.
constexpr std::uint64_t unknown = std::numeric_limits<std::uint64_t>::max();
} // namespace

std::uint64_t raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return unknown;
    if (limit.rlim_cur < limit.rlim_max) {
        const rlimit raised{limit.rlim_max, limit.rlim_max};
        // `limit` changes only on success: soft 1024 and hard 4096 give 4096, or still 1024 when
        // refused.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return std::uint64_t(limit.rlim_cur);
}

std::uint64_t descriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return unknown;
    return std::uint64_t(limit.rlim_cur);
}

} // namespace quillop
