#include "Runtime/DescriptorLimit.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace quillop;

namespace {

// A process may raise its own soft limit up to the hard one; the application does so at start.
TEST(DescriptorLimit, RaisesTheSoftLimitToTheHardOne) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    if (saved.rlim_max == RLIM_INFINITY || saved.rlim_max < 64) GTEST_SKIP() << "no finite hard limit to raise to";
    const rlimit low{64, saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    EXPECT_EQ(descriptorLimit(), 64u);
    EXPECT_EQ(raiseDescriptorLimit(), saved.rlim_max);
    EXPECT_EQ(descriptorLimit(), saved.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &saved);
}

} // namespace
