#pragma once

#include <cstdio>
#include <cstdlib>

// A broken contract between parts of the program (never user input): report it and stop at once.
#define QUILLOP_REQUIRE(condition, message)                                                                    \
    do {                                                                                                       \
        if (!(condition)) {                                                                                    \
            std::fprintf(stderr, "%s:%d: contract broken: %s (%s)\n", __FILE__, __LINE__, message, #condition); \
            std::abort();                                                                                      \
        }                                                                                                      \
    } while (false)
