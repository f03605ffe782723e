/*
 * Checks which advertised names count as a supported printer: the match is on the start of the
 * name and is case-sensitive.
 */
#include "PrinterProtocol/PrinterName.h"

#include <gtest/gtest.h>

using namespace quillop;

TEST(PrinterName, AcceptsOnlyTheExactPrefixes) {
    struct Case {
        const char* name;
        bool accepted;
    };
    // "MXW-" alone is enough, but "MXW0" falls one character short of the other prefix, and a
    // leading blank spoils the match.
    const Case cases[] = {
        {"MXW01", true},  {"MXW01-2F", true}, {"MXW-", true},    {"MXW-W5 1234", true},
        {"mxw01", false}, {"Mxw-W5", false},  {"MXW 01", false}, {"MXW - W5", false},
        {"MXW0", false},  {"", false},        {" MXW01", false}, {"XMXW01", false},
    };
    for (const Case& c : cases) EXPECT_EQ(PrinterName::accepts(c.name), c.accepted) << c.name;
}

TEST(PrinterName, DescribesWhatIsLookedFor) {
    EXPECT_EQ(PrinterName::description(), "MXW-\u2026 or MXW01\u2026");
}
