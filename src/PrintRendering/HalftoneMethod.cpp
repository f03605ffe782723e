#include "PrintRendering/HalftoneMethod.h"

namespace quillop {

namespace {
struct MethodInfo {
    HalftoneMethod method;
    std::string_view raw;
    std::string_view title;
};
constexpr std::array<MethodInfo, 6> methods{{
    {HalftoneMethod::threshold, "threshold", "Threshold (line art)"},
    {HalftoneMethod::floydSteinberg, "floyd-steinberg", "Floyd\u2013Steinberg"},
    {HalftoneMethod::atkinson, "atkinson", "Atkinson"},
    {HalftoneMethod::bayer, "bayer", "Ordered (Bayer)"},
    {HalftoneMethod::halftoneDots, "halftone-dots", "Halftone dots"},
    {HalftoneMethod::ascii, "ascii", "ASCII art"},
}};
} // namespace

std::string_view rawValue(HalftoneMethod method) {
    return methods[std::size_t(method)].raw;
}

std::optional<HalftoneMethod> halftoneMethodFromRaw(std::string_view raw) {
    for (const auto& m : methods)
        if (m.raw == raw) return m.method;
    return std::nullopt;
}

std::string_view title(HalftoneMethod method) {
    return methods[std::size_t(method)].title;
}

} // namespace quillop
