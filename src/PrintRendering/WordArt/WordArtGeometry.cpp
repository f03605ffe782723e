/*
 * Holds the measurements that layout, gradient and composition share: letter height, bent edges,
 * room for the effect and the text to draw. Edges are fractions of the letter height and become
 * dots only when multiplied by f. The margins repeat the shifts and growths with which the effects
 * are painted, so a change to one side needs the same change on the other.
 */
#include "PrintRendering/WordArt/WordArtGeometry.h"

#include "Paint/RoundHalfUp.h"
#include "PrintRendering/Unicode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillop::WordArt {

namespace {

bool isTrimmed(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::string utf8(std::u32string_view scalars) {
    std::string out;
    for (char32_t c : scalars) unicode::appendScalar(out, c);
    return out;
}

} // namespace

std::int64_t letterHeight(WordArtSize size, std::int64_t width) {
    const double k = size == WordArtSize::small ? 1.0 / 12 : size == WordArtSize::medium ? 1.0 / 8 : 1.0 / 5;
    return std::max<std::int64_t>(roundHalfUp(double(width) * k), 8);
}

Envelope envelope(WordArtShape shape, double x) {
    const double s = std::sin(std::numbers::pi * x);
    const double s2 = std::sin(2 * std::numbers::pi * x);
    switch (shape) {
    case WordArtShape::straight:
        return {0, 1};
    case WordArtShape::arch:
        return {0.6 * (1 - s), 0.6 * (1 - s) + 1};
    case WordArtShape::valley:
        return {0.6 * s, 0.6 * s + 1};
    case WordArtShape::wave:
        return {0.3 * (1 - s2), 0.3 * (1 - s2) + 1};
    case WordArtShape::bulge:
        return {0.6 * (1 - s), 0.6 * (1 + s) + 1};
    case WordArtShape::pinch:
        return {0.6 * s, 0.6 * (2 - s) + 1};
    case WordArtShape::grow:
        return {0.6 * (1 - x), 0.6 * (1 + x) + 1};
    case WordArtShape::rise:
        return {1.2 * (1 - x), 1.2 * (1 - x) + 1};
    }
    return {};
}

std::int64_t laidOutHeight(WordArtShape shape, std::int64_t f) {
    double m = 1;
    // The steps include both ends and the middle. An arch has its lowest edge, 1.6, at the ends,
    // so f = 32 gives 51.2 and thus 52 rows.
    for (int i = 0; i <= 100; ++i) m = std::max(m, envelope(shape, double(i) / 100).bottom);
    return std::int64_t(std::ceil(double(f) * m));
}

// Effects that fall to the right need only one dot on the left. The reflection needs no more than
// plain text, because it grows downwards.
Margins effectMargins(WordArtEffect effect, std::int64_t f, std::int64_t h) {
    const auto r = [](double v) { return roundHalfUp(v); };
    switch (effect) {
    case WordArtEffect::none:
    case WordArtEffect::reflection:
        return {1, 1};
    case WordArtEffect::shadow:
        return {1, std::max<std::int64_t>(r(double(f) / 10), 2)};
    case WordArtEffect::cast:
        return {1, std::int64_t(std::ceil(0.6 * double(h)))};
    case WordArtEffect::threeD:
        // The added dot here and for the echo is the black edge grown around the shifted copies.
        return {1, std::max<std::int64_t>(r(double(f) / 5), 3) + 1};
    case WordArtEffect::outline: {
        const std::int64_t g =
            std::max<std::int64_t>(r(double(f) / 20), 1) + 1 + std::max<std::int64_t>(r(double(f) / 16), 1);
        return {g, g};
    }
    case WordArtEffect::glow: {
        const std::int64_t g = std::max<std::int64_t>(r(double(f) / 4), 4);
        return {g, g};
    }
    case WordArtEffect::echo:
        return {1, 3 * std::max<std::int64_t>(r(double(f) / 10), 2) + 1};
    }
    return {};
}

std::string trimmedText(std::string_view text) {
    const std::u32string scalars = unicode::scalars(text);
    std::size_t begin = 0;
    // For text of blanks alone begin reaches end, the second loop does not run and the result is
    // empty.
    std::size_t end = scalars.size();
    while (begin < end && isTrimmed(scalars[begin])) ++begin;
    while (end > begin && isTrimmed(scalars[end - 1])) --end;
    // Text with nothing to trim keeps its exact bytes; otherwise it is encoded anew, and invalid
    // UTF-8 comes out as U+FFFD.
    if (begin == 0 && end == scalars.size()) return std::string(text);
    return utf8(std::u32string_view(scalars).substr(begin, end - begin));
}

std::string drawnText(std::string_view text) {
    const std::string trimmed = trimmedText(text);
    const std::u32string scalars = unicode::scalars(trimmed);
    // The limit counts scalars, not bytes, and a line of exactly 256 passes whole.
    if (scalars.size() <= maxDrawnScalars) return trimmed;
    return utf8(std::u32string_view(scalars).substr(0, maxDrawnScalars));
}

} // namespace quillop::WordArt
