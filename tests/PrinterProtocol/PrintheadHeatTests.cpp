/*
 * Checks how printhead temperature lowers the print intensity, which range a temperature falls in
 * and when printing should wait for cooling. Temperature is optional, and a missing one neither
 * lowers the intensity nor asks for cooling.
 */
#include "PrinterProtocol/PrintheadHeat.h"

#include <gtest/gtest.h>

using namespace quillop;
using PrintheadHeat::Range;

TEST(PrintheadHeat, DeratingAcrossTemperatures) {
    struct Case {
        int intensity;
        std::optional<int> temperature;
        int derated;
    };
    // The intensity is first clamped to 0 to 100, then falls in a straight line from full at 25 to
    // zero at 85: 150 at 30 becomes 100 * 55 / 60 = 91.67, rounded to 92. Halves round up, so 3 at
    // 55 gives 2. A reading above 120 is treated as missing.
    const Case cases[] = {
        {100, 20, 100}, {100, 25, 100}, {100, 40, 75}, {100, 55, 50}, {100, 60, 42},         {100, 65, 33},
        {100, 70, 25},  {100, 85, 0},   {100, 100, 0}, {100, 120, 0}, {100, 121, 100},       {100, std::nullopt, 100},
        {100, -1, 100}, {100, 0, 100},  {150, 30, 92}, {-5, 30, 0},   {-5, std::nullopt, 0}, {150, std::nullopt, 100},
        {1, 55, 1},     {3, 55, 2},     {50, 84, 1},   {80, 26, 79},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintheadHeat::derated(c.intensity, c.temperature), c.derated)
            << c.intensity << " at " << c.temperature.value_or(-999);
}

TEST(PrintheadHeat, Ranges) {
    struct Case {
        int temperature;
        bool overheated;
        Range range;
    };
    // A range begins at its lower bound: 40, 55 and 65. The overheated flag gives tooHot at any
    // temperature, and 200 is not discarded here.
    const Case cases[] = {
        {0, false, Range::normal}, {39, false, Range::normal}, {40, false, Range::warm},   {54, false, Range::warm},
        {55, false, Range::hot},   {64, false, Range::hot},    {65, false, Range::tooHot}, {200, false, Range::tooHot},
        {20, true, Range::tooHot}, {55, true, Range::tooHot},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintheadHeat::range(c.temperature, c.overheated), c.range) << c.temperature << " " << c.overheated;
}

TEST(PrintheadHeat, RangeRawValuesInOrder) {
    std::vector<std::string_view> raw;
    for (Range r : PrintheadHeat::allRanges) raw.push_back(PrintheadHeat::rawValue(r));
    EXPECT_EQ(raw, (std::vector<std::string_view>{"normal", "warm", "hot", "too-hot"}));
}

TEST(PrintheadHeat, CoolingBoundaries) {
    struct Case {
        std::optional<int> temperature;
        bool needsCooling;
    };
    // Cooling starts above the target, so 65 needs none although its range is already tooHot, and
    // 121 counts as no reading.
    const Case cases[] = {{std::nullopt, false}, {-10, false}, {20, false}, {65, false}, {66, true},
                          {100, true},           {120, true},  {121, false}};
    for (const Case& c : cases)
        EXPECT_EQ(PrintheadHeat::needsCooling(c.temperature), c.needsCooling) << c.temperature.value_or(-999);
    EXPECT_EQ(PrintheadHeat::coolTarget, 65);
    EXPECT_EQ(PrintheadHeat::longestCoolWait, seconds(120));
}
