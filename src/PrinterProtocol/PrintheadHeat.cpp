/*
 * Turns a temperature reading into a word, a lowered intensity and the decision to wait for
 * cooling. Missing readings and those above 120 neither lower the intensity nor hold up a print.
 */
#include "PrinterProtocol/PrintheadHeat.h"

#include <algorithm>
#include <cmath>

namespace quillop::PrintheadHeat {

namespace {
// Readings above this are taken as a faulty sensor rather than a head that hot.
constexpr int highestTrustedReading = 120;
} // namespace

std::string_view rawValue(Range range) {
    switch (range) {
    case Range::normal:
        return "normal";
    case Range::warm:
        return "warm";
    case Range::hot:
        return "hot";
    case Range::tooHot:
        return "too-hot";
    }
    return {};
}

Range range(int temperature, bool overheated) {
    // Tested from the hottest down, so each later test needs only its lower bound; the overheated
    // flag wins at any temperature.
    if (temperature >= coolTarget || overheated) return Range::tooHot;
    if (temperature >= 55) return Range::hot;
    if (temperature >= 40) return Range::warm;
    return Range::normal;
}

std::uint8_t derated(int intensity, std::optional<int> temperature) {
    const int clamped = std::clamp(intensity, 0, 100);
    if (!temperature || *temperature < 0 || *temperature > highestTrustedReading) return std::uint8_t(clamped);
    const double span = zeroIntensityAt - fullIntensityBelow;
    // At 40 degrees the factor is (85 - 40) / 60 = 0.75, so intensity 80 becomes 60. The clamp
    // holds it at 1 below 25 degrees and at 0 above 85.
    const double factor = std::clamp((zeroIntensityAt - *temperature) / span, 0.0, 1.0);
    // std::round takes halves away from zero.
    return std::uint8_t(std::round(clamped * factor));
}

bool needsCooling(std::optional<int> temperature) {
    return temperature && *temperature > coolTarget && *temperature <= highestTrustedReading;
}

} // namespace quillop::PrintheadHeat
