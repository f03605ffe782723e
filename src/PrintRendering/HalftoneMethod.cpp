/*
 * Translates halftone methods to and from their stored raw strings, and to the titles users see,
 * through two constant tables.
 */
#include "PrintRendering/HalftoneMethod.h"

#include "PrintRendering/RawValues.h"

namespace quillop {

namespace {
constexpr RawValues<HalftoneMethod, 6> raws{
    {"threshold", "floyd-steinberg", "atkinson", "bayer", "halftone-dots", "ascii"}};
// Indexed by the enumerator's value, so the order must follow HalftoneMethod: bayer is 3 and finds
// "Ordered (Bayer)".
constexpr std::array<std::string_view, 6> titles{"Threshold (line art)", "Floyd\u2013Steinberg", "Atkinson",
                                                 "Ordered (Bayer)",      "Halftone dots",        "ASCII art"};
} // namespace

std::string_view rawValue(HalftoneMethod method) {
    return raws.of(method);
}

std::optional<HalftoneMethod> halftoneMethodFromRaw(std::string_view raw) {
    return raws.parse(raw);
}

std::string_view title(HalftoneMethod method) {
    return titles[std::size_t(method)];
}

} // namespace quillop
