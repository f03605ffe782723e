// The frames with shaped edges: the stamp's perforations, the deckle edge and the lace, all drawn from a
// mask of the shape near the canvas edges and then outlined on the shape's inner side.
#include "PrintRendering/FrameDrawing.h"

#include "Paint/RoundHalfUp.h"

#include <algorithm>

namespace quillop {

namespace {

// Calls visit(x, y) once for every dot less than `reach` dots from an edge of a w × h canvas, row by row.
template <typename Visit> void forEachNearEdge(std::int64_t w, std::int64_t h, std::int64_t reach, Visit visit) {
    for (std::int64_t y = 0; y < h; ++y) {
        if (y < reach || y >= h - reach) {
            for (std::int64_t x = 0; x < w; ++x) visit(x, y);
            continue;
        }
        for (std::int64_t x = 0; x < std::min(reach, w); ++x) visit(x, y);
        // Starting no earlier than `reach` keeps a dot from being visited twice on a narrow
        // canvas: with w = 10 and reach = 6 the left run takes 0 to 5 and this one 6 to 9, not 4
        // to 9.
        for (std::int64_t x = std::max(w - reach, reach); x < w; ++x) visit(x, y);
    }
}

// The index of the nearest of the centres 0, spacing, 2 × spacing, … count × spacing to a position.
std::int64_t nearestStep(double offset, double spacing, std::int64_t count) {
    // The clamp keeps positions beyond either end on a real centre: with spacing 16 and count 3,
    // an offset of 60 rounds to 4 and becomes 3.
    return std::clamp<std::int64_t>(roundHalfUp(offset / spacing), 0, count);
}

double distanceSquared(double x, double y, double cx, double cy) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy);
}

} // namespace

// The spacing is only a wish: it is stretched or squeezed so that a whole number of steps fills
// each side and a centre falls on every corner. A width of 100 at spacing 16 gives 6 steps of
// about 16.67. At least one step is kept, so the divisions never meet a zero count.
Framing::Scallops Framing::scallops(const Rect& r, double spacing) {
    const std::int64_t nh = std::max<std::int64_t>(1, roundHalfUp(double(r.width()) / spacing));
    const std::int64_t nv = std::max<std::int64_t>(1, roundHalfUp(double(r.height()) / spacing));
    return {nh, nv, double(r.width()) / double(nh), double(r.height()) / double(nv)};
}

std::vector<std::pair<double, double>> Framing::scallopCentres(const Rect& r, double spacing) {
    const Scallops s = scallops(r, spacing);
    std::vector<std::pair<double, double>> centres;
    for (std::int64_t i = 0; i <= s.nh; ++i) {
        centres.emplace_back(double(r.left) + double(i) * s.hs, double(r.top));
        centres.emplace_back(double(r.left) + double(i) * s.hs, double(r.bottom));
    }
    // The corners already came with the top and bottom rows, so the sides leave out both ends.
    // With nh = 6 and nv = 4 that makes 14 + 6 = 20 centres, none of them twice.
    for (std::int64_t k = 1; k < s.nv; ++k) {
        centres.emplace_back(double(r.left), double(r.top) + double(k) * s.vs);
        centres.emplace_back(double(r.right), double(r.top) + double(k) * s.vs);
    }
    return centres;
}

std::vector<std::uint8_t> Framing::edgeMask(std::int64_t band,
                                            const std::function<bool(double, double)>& inside) const {
    // Everything starts as inside and only the band is tested, so `band` must be deep enough to
    // hold every dot that the shape leaves out.
    std::vector<std::uint8_t> mask(std::size_t(W() * H()), 1);
    forEachNearEdge(W(), H(), band, [&](std::int64_t x, std::int64_t y) {
        mask[std::size_t(y * W() + x)] = inside(double(x) + 0.5, double(y) + 0.5) ? 1 : 0;
    });
    return mask;
}

// `reach` must be the mask's band plus `pen`: the deepest outside dot lies at depth band - 1, and
// an inside dot up to `pen` further in can still touch it. The mask is only read and no dot is
// cleared, so whatever was drawn outside the shape stays.
void Framing::outlineMask(const std::vector<std::uint8_t>& mask, std::int64_t pen, std::int64_t reach) {
    auto outside = [&](std::int64_t x, std::int64_t y) {
        return x < 0 || y < 0 || x >= W() || y >= H() || mask[std::size_t(y * W() + x)] == 0;
    };
    forEachNearEdge(W(), H(), reach, [&](std::int64_t x, std::int64_t y) {
        if (outside(x, y)) return;
        for (std::int64_t j = -pen; j <= pen; ++j)
            for (std::int64_t i = -pen; i <= pen; ++i)
                if (outside(x + i, y + j)) {
                    p.plot(x, y);
                    return;
                }
    });
}

// The shape is the rectangle joined with discs centred along its sides; q is their squared radius.
// Testing the nearest centre on each of the four sides is enough, since if that disc misses the
// dot, the others on the side do too.
void Framing::scallopedEdge(std::int64_t pen, std::int64_t band, const Rect& r, double spacing, double q) {
    const Scallops s = scallops(r, spacing);
    const double L = double(r.left), T = double(r.top), R = double(r.right), B = double(r.bottom);
    auto mask = edgeMask(band, [&](double cx, double cy) {
        if (L <= cx && cx <= R && T <= cy && cy <= B) return true;
        const double sx = L + double(nearestStep(cx - L, s.hs, s.nh)) * s.hs;
        const double sy = T + double(nearestStep(cy - T, s.vs, s.nv)) * s.vs;
        return distanceSquared(cx, cy, sx, T) <= q || distanceSquared(cx, cy, sx, B) <= q ||
               distanceSquared(cx, cy, L, sy) <= q || distanceSquared(cx, cy, R, sy) <= q;
    });
    outlineMask(mask, pen, band + pen);
}

void Framing::perforatedEdge() {
    const std::int64_t nw = std::max<std::int64_t>(1, roundHalfUp(double(W()) / 14));
    const std::int64_t nh = std::max<std::int64_t>(1, roundHalfUp(double(H()) / 14));
    const double hs = double(W()) / double(nw), vs = double(H()) / double(nh);
    const double w = double(W()), h = double(H());
    // Round bites of radius 5 centred on the canvas border.
    auto mask = edgeMask(8, [&](double cx, double cy) {
        // The steps divide the full width and height, so bites also fall on the corners: a width
        // of 100 gives 7 steps of about 14.29. Their radius of 5 stays well within the band of 8.
        const double bx = double(nearestStep(cx, hs, nw)) * hs, by = double(nearestStep(cy, vs, nh)) * vs;
        const bool bitten = distanceSquared(cx, cy, bx, 0) <= 25 || distanceSquared(cx, cy, bx, h) <= 25 ||
                            distanceSquared(cx, cy, 0, by) <= 25 || distanceSquared(cx, cy, w, by) <= 25;
        return !bitten;
    });
    outlineMask(mask, 1, 9);
}

void Framing::dashedRect(const Rect& r, std::int64_t dash) {
    for (std::int64_t x = r.left; x < r.right; ++x) {
        // Integer division numbers the runs and the even ones are drawn: with dash 3, offsets 0 to
        // 2 are plotted and 3 to 5 skipped.
        if ((x - r.left) / dash % 2 != 0) continue;
        p.plot(x, r.top);
        p.plot(x, r.bottom - 1);
    }
    for (std::int64_t y = r.top; y < r.bottom; ++y) {
        if ((y - r.top) / dash % 2 != 0) continue;
        p.plot(r.left, y);
        p.plot(r.right - 1, y);
    }
}

void Framing::drawStamp() {
    copyPicture();
    perforatedEdge();
    p.frameRect(window.insetBy(-5), 1);
}

void Framing::drawDeckle() {
    copyPicture();
    // Discs of radius 5 centred 5 dots in just reach the canvas border.
    scallopedEdge(1, 12, {5, 5, W() - 5, H() - 5}, 9, 25);
}

void Framing::drawLace() {
    copyPicture();
    const Rect scalloped{10, 10, W() - 10, H() - 10};
    scallopedEdge(1, 22, scalloped, 16, 100);
    // The same centres with radius 6 instead of 10 give a second, smaller outline inside the
    // first.
    scallopedEdge(1, 22, scalloped, 16, 36);
    for (auto [x, y] : scallopCentres(scalloped, 16)) {
        const std::int64_t a = roundHalfUp(x - 2.5), b = roundHalfUp(y - 2.5);
        p.frameOval({a, b, a + 5, b + 5}, 1);
    }
    // The outlines above reach depth 22 at most (band 22 plus pen 1, counted from 0), so dashes
    // starting at 23 stay clear of them.
    dashedRect({23, 23, W() - 23, H() - 23}, 3);
    p.frameRect(window.insetBy(-3), 1);
}

} // namespace quillop
