#include "PrintRendering/PaperModels/PaperBall.h"

#include "PrintRendering/PaperModels/RowBlocks.h"
#include "PrintRendering/PaperModels/RowWorkers.h"
#include "PrintRendering/PaperModels/Smoothstep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quillop {

namespace {

std::uint8_t byte(double v) {
    return std::uint8_t(std::clamp(v, 0.0, 255.0));
}

} // namespace

// What every pixel of one frame shares.
struct PaperBall::Frame {
    double e = 0;
    double e2 = 0;
    double wobble = 0;
    Vec2 c;
    double hw = 0;
    double hh = 0;
    std::vector<Vec2> rotations; // cos and sin of each facet's turn at this progress
    // No pixel further than this from the centre lies inside the outline, in any direction.
    double reach = 0;
    // Nor further than this from the sheet's rectangle: its distance along its ray beyond the rectangle's edge is
    // at most the outline's reach less the rectangle's.
    double grow = 0;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Where the rows go: the area's top-left pixel at `pixels`, rows `stride` bytes apart.
struct PaperBall::Target {
    std::uint8_t* pixels = nullptr;
    std::size_t stride = 0;
    PixelRect area;
    bool bgra = false;

    std::uint8_t* at(int i, int l) const {
        return pixels + std::size_t(l - area.y) * stride + std::size_t(i - area.x) * 4;
    }
};

PaperBall::Frame PaperBall::frameAt(double progress) const {
    Frame frame;
    const double k = std::clamp(progress, 0.0, 1.0);
    frame.e = smoothstep(k);
    frame.e2 = frame.e * frame.e;
    frame.wobble = std::sin(std::numbers::pi * frame.e);
    // The picture's own centre: the canvas centre whenever the margins are even, and never half a pixel off
    // the picture when they are odd, so that the flat sheet covers exactly the picture's pixels.
    frame.c = {sheet_.x + sheet_.width / 2.0, sheet_.y + sheet_.height / 2.0};
    frame.hw = sheet_.width / 2.0;
    frame.hh = sheet_.height / 2.0;
    const double diagonal = std::sqrt(frame.hw * frame.hw + frame.hh * frame.hh);
    frame.reach = diagonal + (1.14 * radius_ - diagonal) * frame.e + 0.25 * radius_ * frame.wobble + 1;
    frame.grow = 1.14 * radius_ * frame.e + 0.25 * radius_ * frame.wobble + 1;
    // Only the part of the square around the centre that the outline can reach, and of the sheet's rectangle
    // grown by as much, is visited: early in the crumpling the square is far larger than the sheet. The box
    // holds every pixel that a row visits (each row's columns lie within a pixel more of the grown rectangle).
    const double across = frame.hw + frame.grow + 1;
    const double down = frame.hh + frame.grow;
    frame.left = std::max({0, int(std::floor(frame.c.x - frame.reach)), int(std::floor(frame.c.x - across - 0.5))});
    frame.right =
        std::min({width_, int(std::ceil(frame.c.x + frame.reach)) + 1, int(std::ceil(frame.c.x + across - 0.5)) + 1});
    frame.top = std::max({0, int(std::floor(frame.c.y - frame.reach)), int(std::floor(frame.c.y - down - 0.5))});
    frame.bottom =
        std::min({height_, int(std::ceil(frame.c.y + frame.reach)) + 1, int(std::ceil(frame.c.y + down - 0.5)) + 1});
    return frame;
}

PixelRect PaperBall::reach(double progress) const {
    const Frame frame = frameAt(progress);
    return {frame.left, frame.top, std::max(0, frame.right - frame.left), std::max(0, frame.bottom - frame.top)};
}

RgbaPicture PaperBall::image(double progress) const {
    RgbaPicture canvas(width_, height_);
    const PixelRect area = reach(progress);
    if (area.width > 0 && area.height > 0)
        render(progress, area, canvas.pixels().data() + canvas.offset(area.x, area.y), std::size_t(width_) * 4, false);
    return canvas;
}

void PaperBall::render(double progress, PixelRect area, std::uint8_t* pixels, std::size_t stride, bool bgra,
                       RowWorkers* workers) const {
    Frame frame = frameAt(progress);
    frame.rotations.resize(turns_.size());
    for (std::size_t f = 0; f < turns_.size(); ++f) {
        const double theta = turns_[f] * frame.e;
        frame.rotations[f] = {std::cos(theta), std::sin(theta)};
    }
    const Target target{pixels, stride, area, bgra};
    // Every pixel depends on the frame alone, so blocks of rows render side by side.
    const std::function<void(int, int)> rows = [&](int first, int end) { renderRows(frame, target, first, end); };
    if (workers != nullptr)
        workers->run(area.y, area.y + area.height, rows);
    else
        inRowBlocks(area.y, area.y + area.height, rows);
}

namespace {

// What the outline and the light make of the pixels of one stretch of a row, whatever their facet: whether the
// outline holds the pixel, how far the sheet is pulled in and spread out along its ray, and the two factors of
// its light. Every value is worked out exactly as the pixel's own formula has it, in the same order: only
// several pixels go at once.
struct Stretch {
    std::vector<std::uint8_t> inside;
    std::vector<double> pull;
    std::vector<double> spread;
    std::vector<double> rim;
    std::vector<double> slope;
    // Then where each pixel's colour comes from in the picture (`noSource` outside the outline), and its shade.
    std::vector<std::uint32_t> from;
    std::vector<double> shade;

    void resize(std::size_t n) {
        if (inside.size() >= n) return;
        inside.resize(n);
        pull.resize(n);
        spread.resize(n);
        rim.resize(n);
        slope.resize(n);
        from.resize(n);
        shade.resize(n);
    }
};

// The largest canvas's offsets fit, with one value to spare.
constexpr std::uint32_t noSource = UINT32_MAX;
static_assert(PaperBall::maxPixels * 4 < std::int64_t(noSource));

// What one row shares.
struct RowTerms {
    double cx = 0;
    // Twice the centre's x, a whole number: a column's offset from it is half of twice the column's centre less it.
    int twiceCx = 0;
    double dy = 0;
    double e = 0;
    double wobble = 0;
    double radius = 0;
    double radius114 = 0;   // 1.14 × radius
    double wobbleReach = 0; // 0.25 × radius × wobble
    double rimFactor = 0;   // 0.38 × e
    // The row's distances and edge distances, by the whole part of the column's offset from the centre.
    const double* spans = nullptr;
};

// The offset's whole part for column i: where its distances are kept.
inline int spanOf(const RowTerms& t, int i) {
    return std::abs(2 * i + 1 - t.twiceCx) / 2;
}

// The stretch of pixels from column `left` to `right` − 1 of a row, their outline terms at `lumps` and `wobbles`.
void outlineTerms(const RowTerms& t, int left, int right, const double* lumps, const double* wobbles, Stretch& out) {
    int i = left;
#ifdef __SSE2__
    const __m128d cx = _mm_set1_pd(t.cx);
    const __m128d dy = _mm_set1_pd(t.dy);
    const __m128d one = _mm_set1_pd(1);
    const __m128d tiny = _mm_set1_pd(1e-9);
    const __m128d e = _mm_set1_pd(t.e);
    const __m128d wobble = _mm_set1_pd(t.wobble);
    const __m128d radius = _mm_set1_pd(t.radius);
    const __m128d radius114 = _mm_set1_pd(t.radius114);
    const __m128d wobbleReach = _mm_set1_pd(t.wobbleReach);
    const __m128d rimFactor = _mm_set1_pd(t.rimFactor);
    const __m128d tenth = _mm_set1_pd(0.1);
    const __m128d wide = _mm_set1_pd(1.42);
    for (; i + 2 <= right; i += 2) {
        const std::size_t k = std::size_t(i - left);
        const __m128d dx = _mm_sub_pd(_mm_add_pd(_mm_set_pd(double(i + 1), double(i)), _mm_set1_pd(0.5)), cx);
        const __m128d first = _mm_loadu_pd(t.spans + 2 * spanOf(t, i));
        const __m128d second = _mm_loadu_pd(t.spans + 2 * spanOf(t, i + 1));
        const __m128d r = _mm_unpacklo_pd(first, second);
        const __m128d rectR = _mm_unpackhi_pd(first, second);

        const __m128d reach = _mm_add_pd(_mm_add_pd(rectR, _mm_mul_pd(_mm_sub_pd(radius114, rectR), e)), wobbleReach);
        const __m128d slack = _mm_mul_pd(tiny, _mm_add_pd(rectR, radius));
        const __m128d beyond = _mm_cmpgt_pd(r, _mm_add_pd(reach, slack));
        const __m128d g = _mm_add_pd(_mm_add_pd(rectR, _mm_mul_pd(_mm_loadu_pd(lumps + i), e)),
                                     _mm_mul_pd(_mm_loadu_pd(wobbles + i), wobble));
        const __m128d outside = _mm_or_pd(beyond, _mm_cmpge_pd(r, g));
        const int mask = _mm_movemask_pd(outside);
        out.inside[k] = (mask & 1) == 0;
        out.inside[k + 1] = (mask & 2) == 0;

        const __m128d pull = _mm_div_pd(rectR, g);
        _mm_storeu_pd(out.pull.data() + k, pull);
        _mm_storeu_pd(out.spread.data() + k, _mm_add_pd(pull, _mm_mul_pd(_mm_sub_pd(one, pull), e)));
        const __m128d rim = _mm_div_pd(r, g);
        _mm_storeu_pd(out.rim.data() + k,
                      _mm_sub_pd(one, _mm_mul_pd(rimFactor, _mm_mul_pd(_mm_mul_pd(rim, rim), rim))));
        _mm_storeu_pd(
            out.slope.data() + k,
            _mm_sub_pd(one, _mm_div_pd(_mm_mul_pd(_mm_mul_pd(_mm_add_pd(dx, dy), tenth), e), _mm_mul_pd(wide, g))));
    }
#endif
    for (; i < right; ++i) {
        const std::size_t k = std::size_t(i - left);
        const double dx = (i + 0.5) - t.cx;
        const double r = t.spans[2 * spanOf(t, i)];
        const double rectR = t.spans[2 * spanOf(t, i) + 1];
        const double reach = rectR + (t.radius114 - rectR) * t.e + t.wobbleReach;
        const double g = rectR + lumps[i] * t.e + wobbles[i] * t.wobble;
        out.inside[k] = !(r > reach + 1e-9 * (rectR + t.radius)) && !(r >= g);
        const double pull = rectR / g;
        out.pull[k] = pull;
        out.spread[k] = pull + (1 - pull) * t.e;
        const double rim = r / g;
        out.rim[k] = 1 - t.rimFactor * (rim * rim * rim);
        out.slope[k] = 1 - (dx + t.dy) * 0.1 * t.e / (1.42 * g);
    }
}

// The source pixel of a canvas point `p` in facet `o` turned by `turn`: pulled in towards the centre `c` along
// its ray, spread about the facet's centre and turned about it, then cut to the picture.
struct PixelSpot {
    int x = 0;
    int y = 0;
};

inline PixelSpot sourceSpot(Vec2 p, Vec2 o, Vec2 c, Vec2 turn, double pull, double spread, const PixelRect& sheet) {
    const Vec2 v = (p - o) * spread;
    const Vec2 q = c + (o - c) * pull + Vec2{v.x * turn.x - v.y * turn.y, v.x * turn.y + v.y * turn.x};
    const double sx = q.x - sheet.x;
    const double sy = q.y - sheet.y;
    const int x = sx <= 0 ? 0 : sx >= sheet.width - 1 ? sheet.width - 1 : int(sx);
    const int y = sy <= 0 ? 0 : sy >= sheet.height - 1 ? sheet.height - 1 : int(sy);
    return {x, y};
}

// Every byte's value as a double, to read a pixel's colour without converting it each time.
constexpr std::array<double, 256> byteValues = [] {
    std::array<double, 256> values{};
    for (int i = 0; i < 256; ++i) values[std::size_t(i)] = i;
    return values;
}();

// A source pixel's colour times `shade`, in its alpha, into `to` (red and blue at their places); a transparent
// one shows blank paper.
inline void writeShaded(const std::uint8_t* from, double shade, std::uint8_t* to, int red, int blue) {
    double a = 1;
    double r0 = 251;
    double g0 = 250;
    double b0 = 246;
    if (from[3] == 255) {
        r0 = byteValues[from[0]];
        g0 = byteValues[from[1]];
        b0 = byteValues[from[2]];
    } else if (from[3] != 0) {
        a = from[3] / 255.0;
        r0 = from[0] / a;
        g0 = from[1] / a;
        b0 = from[2] / a;
    }
    if (a == 1) { // times 1 changes nothing
        to[red] = byte(r0 * shade);
        to[1] = byte(g0 * shade);
        to[blue] = byte(b0 * shade);
        to[3] = 255;
    } else {
        to[red] = byte(r0 * shade * a);
        to[1] = byte(g0 * shade * a);
        to[blue] = byte(b0 * shade * a);
        to[3] = byte(a * 255);
    }
}

} // namespace

void PaperBall::renderRows(const Frame& frame, const Target& target, int firstRow, int endRow) const {
    const double e = frame.e;
    const Vec2 c = frame.c;
    const std::uint8_t* source = pixels_.pixels().data();
    // The red and blue bytes' places.
    const int red = target.bgra ? 2 : 0;
    const int blue = 2 - red;
    const int areaLeft = target.area.x;
    const int areaRight = target.area.x + target.area.width;
    // A pixel inside the outline lies no further than `frame.reach` from the centre, and no further than `grow`
    // from the sheet's rectangle: only the columns of each row inside both bounds, and a pixel more, are visited.
    const double grow = frame.grow;
    RowTerms terms;
    terms.cx = c.x;
    terms.twiceCx = 2 * sheet_.x + sheet_.width;
    terms.e = e;
    terms.wobble = frame.wobble;
    terms.radius = radius_;
    terms.radius114 = 1.14 * radius_;
    terms.wobbleReach = 0.25 * radius_ * frame.wobble;
    terms.rimFactor = 0.38 * e;
    thread_local Stretch stretch;
    for (int l = firstRow; l < endRow; ++l) {
        int left = areaLeft;
        int right = areaLeft;
        const double dy = (l + 0.5) - c.y;
        if (l >= frame.top && l < frame.bottom && std::abs(dy) <= frame.hh + grow && std::abs(dy) <= frame.reach) {
            const double across = std::min(frame.hw + grow, std::sqrt(frame.reach * frame.reach - dy * dy)) + 1;
            left = std::max({frame.left, areaLeft, int(std::floor(c.x - across - 0.5))});
            right = std::min({frame.right, areaRight, int(std::ceil(c.x + across - 0.5)) + 1});
            right = std::max(left, right);
        }
        // The area's pixels that the outline does not reach stay transparent.
        std::memset(target.at(areaLeft, l), 0, std::size_t(left - areaLeft) * 4);
        std::memset(target.at(right, l), 0, std::size_t(areaRight - right) * 4);
        if (left >= right) continue;
        const double py = l + 0.5;
        const std::size_t at = std::size_t(l) * std::size_t(width_);
        terms.dy = dy;
        terms.spans = spans_.data() + std::size_t(std::abs(2 * l + 1 - (2 * sheet_.y + sheet_.height)) / 2) *
                                          std::size_t(spanColumns_) * 2;
        stretch.resize(std::size_t(right - left));
        outlineTerms(terms, left, right, lumps_.data() + at, wobbles_.data() + at, stretch);

        // First where each pixel of the row takes its colour from, and its shade. The source pixels lie all over
        // the print once the facets turn: asking for each as soon as its place is known, and reading them all
        // only once the row's places are done, lets the memory fetch many of them at a time.
        const auto placeOne = [&](int i) {
            const std::size_t k = std::size_t(i - left);
            if (!stretch.inside[k]) {
                stretch.from[k] = noSource;
                return;
            }
            const std::int32_t facet = facetOf_[at + std::size_t(i)];
            const std::size_t f = std::size_t(facet & creaseFree);
            const PixelSpot spot = sourceSpot(Vec2{i + 0.5, py}, points_[f], c, frame.rotations[f], stretch.pull[k],
                                              stretch.spread[k], sheet_);
            stretch.from[k] = std::uint32_t(pixels_.offset(spot.x, spot.y));
            __builtin_prefetch(source + stretch.from[k]);
            double shade = 1 + (tones_[f] - 1) * frame.e2;
            if (facet & crease) shade -= 0.1 * frame.e2;
            // The rim darkens and the upper left brightens.
            stretch.shade[k] = shade * stretch.rim[k] * stretch.slope[k];
        };
        int i = left;
#ifdef __SSE2__
        // Two pixels at once where both lie inside the outline, the common case; the others one by one.
        for (; i + 2 <= right; i += 2) {
            const std::size_t k = std::size_t(i - left);
            if (!stretch.inside[k] || !stretch.inside[k + 1]) {
                placeOne(i);
                placeOne(i + 1);
                continue;
            }
            const std::int32_t facets[2] = {facetOf_[at + std::size_t(i)], facetOf_[at + std::size_t(i) + 1]};
            const std::size_t f0 = std::size_t(facets[0] & creaseFree);
            const std::size_t f1 = std::size_t(facets[1] & creaseFree);
            const __m128d pull = _mm_loadu_pd(stretch.pull.data() + k);
            const __m128d spread = _mm_loadu_pd(stretch.spread.data() + k);
            const __m128d oo0 = _mm_loadu_pd(&points_[f0].x);
            const __m128d oo1 = _mm_loadu_pd(&points_[f1].x);
            const __m128d tt0 = _mm_loadu_pd(&frame.rotations[f0].x);
            const __m128d tt1 = _mm_loadu_pd(&frame.rotations[f1].x);
            const __m128d ox = _mm_unpacklo_pd(oo0, oo1);
            const __m128d oy = _mm_unpackhi_pd(oo0, oo1);
            const __m128d tx = _mm_unpacklo_pd(tt0, tt1);
            const __m128d ty = _mm_unpackhi_pd(tt0, tt1);
            const __m128d cx = _mm_set1_pd(c.x);
            const __m128d cy = _mm_set1_pd(c.y);
            const __m128d vx = _mm_mul_pd(_mm_sub_pd(_mm_set_pd(i + 1.5, i + 0.5), ox), spread);
            const __m128d vy = _mm_mul_pd(_mm_sub_pd(_mm_set1_pd(py), oy), spread);
            const __m128d qx = _mm_add_pd(_mm_add_pd(cx, _mm_mul_pd(_mm_sub_pd(ox, cx), pull)),
                                          _mm_sub_pd(_mm_mul_pd(vx, tx), _mm_mul_pd(vy, ty)));
            const __m128d qy = _mm_add_pd(_mm_add_pd(cy, _mm_mul_pd(_mm_sub_pd(oy, cy), pull)),
                                          _mm_add_pd(_mm_mul_pd(vx, ty), _mm_mul_pd(vy, tx)));
            const __m128i xs = _mm_cvttpd_epi32(_mm_min_pd(
                _mm_max_pd(_mm_sub_pd(qx, _mm_set1_pd(sheet_.x)), _mm_setzero_pd()), _mm_set1_pd(sheet_.width - 1)));
            const __m128i ys = _mm_cvttpd_epi32(_mm_min_pd(
                _mm_max_pd(_mm_sub_pd(qy, _mm_set1_pd(sheet_.y)), _mm_setzero_pd()), _mm_set1_pd(sheet_.height - 1)));
            stretch.from[k] = std::uint32_t(pixels_.offset(_mm_cvtsi128_si32(xs), _mm_cvtsi128_si32(ys)));
            stretch.from[k + 1] = std::uint32_t(
                pixels_.offset(_mm_cvtsi128_si32(_mm_srli_si128(xs, 4)), _mm_cvtsi128_si32(_mm_srli_si128(ys, 4))));
            __builtin_prefetch(source + stretch.from[k]);
            __builtin_prefetch(source + stretch.from[k + 1]);
            const __m128d e2 = _mm_set1_pd(frame.e2);
            __m128d shade = _mm_add_pd(_mm_set1_pd(1),
                                       _mm_mul_pd(_mm_sub_pd(_mm_set_pd(tones_[f1], tones_[f0]), _mm_set1_pd(1)), e2));
            // Less nothing changes nothing: the pixels off a crease take away 0.
            const __m128d creased =
                _mm_castsi128_pd(_mm_set_epi64x((facets[1] & crease) ? -1 : 0, (facets[0] & crease) ? -1 : 0));
            shade = _mm_sub_pd(shade, _mm_and_pd(creased, _mm_mul_pd(_mm_set1_pd(0.1), e2)));
            _mm_storeu_pd(stretch.shade.data() + k, _mm_mul_pd(_mm_mul_pd(shade, _mm_loadu_pd(stretch.rim.data() + k)),
                                                               _mm_loadu_pd(stretch.slope.data() + k)));
        }
#endif
        for (; i < right; ++i) placeOne(i);

        // Then the colours.
        const auto paintOne = [&](int i) {
            const std::size_t k = std::size_t(i - left);
            std::uint8_t* to = target.at(i, l);
            if (stretch.from[k] == noSource) {
                std::memset(to, 0, 4);
                return;
            }
            const std::uint8_t* from = source + stretch.from[k];
            // Blank paper shows between and around the print only once the crumpling is under way.
            if (from[3] == 0 && e <= 0.1)
                std::memset(to, 0, 4);
            else
                writeShaded(from, stretch.shade[k], to, red, blue);
        };
        i = left;
#ifdef __SSE2__
        // Two pixels at once over opaque print, the common case.
        for (; i + 2 <= right; i += 2) {
            const std::size_t k = std::size_t(i - left);
            if (stretch.from[k] == noSource || stretch.from[k + 1] == noSource) {
                paintOne(i);
                paintOne(i + 1);
                continue;
            }
            const std::uint8_t* from0 = source + stretch.from[k];
            const std::uint8_t* from1 = source + stretch.from[k + 1];
            if (from0[3] != 255 || from1[3] != 255) {
                paintOne(i);
                paintOne(i + 1);
                continue;
            }
            const __m128d shade = _mm_loadu_pd(stretch.shade.data() + k);
            const auto channel = [&](int byteAt) {
                const __m128d value =
                    _mm_mul_pd(_mm_set_pd(byteValues[from1[byteAt]], byteValues[from0[byteAt]]), shade);
                return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(value, _mm_setzero_pd()), _mm_set1_pd(255)));
            };
            const __m128i r = channel(0);
            const __m128i g = channel(1);
            const __m128i b = channel(2);
            std::uint8_t* to = target.at(i, l);
            to[red] = std::uint8_t(_mm_cvtsi128_si32(r));
            to[1] = std::uint8_t(_mm_cvtsi128_si32(g));
            to[blue] = std::uint8_t(_mm_cvtsi128_si32(b));
            to[3] = 255;
            to[4 + red] = std::uint8_t(_mm_cvtsi128_si32(_mm_srli_si128(r, 4)));
            to[5] = std::uint8_t(_mm_cvtsi128_si32(_mm_srli_si128(g, 4)));
            to[4 + blue] = std::uint8_t(_mm_cvtsi128_si32(_mm_srli_si128(b, 4)));
            to[7] = 255;
        }
#endif
        for (; i < right; ++i) paintOne(i);
    }
}

RgbaPicture PaperBall::finalImage() const {
    const RgbaPicture ball = image(1);
    const int n = std::min({width_, height_, int(std::ceil(2.6 * radius_))});
    const int left = (width_ - n) / 2;
    const int top = (height_ - n) / 2;
    RgbaPicture square(n, n);
    for (int y = 0; y < n; ++y)
        std::memcpy(square.pixels().data() + square.offset(0, y), ball.pixels().data() + ball.offset(left, top + y),
                    std::size_t(n) * 4);
    return square;
}

} // namespace quillop
