#pragma once

// All the descriptors the test process may have, taken, under a soft limit brought down to a few more than are
// open: what the process meets when its clients or the system hold every descriptor there is. Everything back as
// it was when it goes.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

// The sanitizers' own checks open descriptors (a pipe to test whether memory can be read) and fail while the
// process has none: the cases that take them all run in the plain pass only.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLOP_SKIP_UNDER_SANITIZERS_WITHOUT_DESCRIPTORS()                                                            \
    GTEST_SKIP() << "the sanitizers need descriptors of their own"
#else
#define QUILLOP_SKIP_UNDER_SANITIZERS_WITHOUT_DESCRIPTORS() static_cast<void>(0)
#endif

namespace quillop::test {

class TakenDescriptors {
public:
    TakenDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        const auto open =
            std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
        rlimit low = saved_;
        low.rlim_cur = rlim_t(open + 16);
        ::setrlimit(RLIMIT_NOFILE, &low);
        takeAll();
    }
    ~TakenDescriptors() {
        for (int fd : taken_) ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    TakenDescriptors(const TakenDescriptors&) = delete;
    TakenDescriptors& operator=(const TakenDescriptors&) = delete;

    void takeAll() {
        for (int fd = ::dup(STDERR_FILENO); fd >= 0; fd = ::dup(STDERR_FILENO)) taken_.push_back(fd);
    }
    void giveBack() {
        ::close(taken_.back());
        taken_.pop_back();
    }

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

} // namespace quillop::test
