#pragma once

#include <cstdint>

namespace quillop {

// The process's limit of open descriptors (RLIMIT_NOFILE). Every connection of the print server costs one.
//
// Raises the soft limit to the hard one, which any process may do for itself, and answers the soft limit then in
// force: the default soft limit (often 1,024) is kept low only for programs that still use select().
std::uint64_t raiseDescriptorLimit();
// The soft limit in force (the largest number when it cannot be read).
std::uint64_t descriptorLimit();

} // namespace quillop
