#pragma once

// The resident memory of a process (this one unless another is named), as /proc tells it: now, and at its peak
// since the last reset. Header-only, so that the benchmarks of any module can use it.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/types.h>

namespace quillop::test {

class ProcessMemory {
public:
    ProcessMemory() = default;
    explicit ProcessMemory(pid_t pid) : folder_("/proc/" + std::to_string(pid)) {}

    long residentKiB() const { return statusKiB("VmRSS:"); }
    long peakKiB() const { return statusKiB("VmHWM:"); }
    // The peak counts from here on.
    void resetPeak() const { std::ofstream(folder_ + "/clear_refs") << "5"; }

private:
    long statusKiB(const char* field) const {
        std::ifstream status(folder_ + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
        return 0;
    }

    std::string folder_ = "/proc/self";
};

} // namespace quillop::test
