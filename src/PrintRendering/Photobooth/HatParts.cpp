/*
 * Builds each hat as a list of filled shapes in hat space. Small builders return point tests as
 * closures, and a function per hat combines them, bottom shape first, so that a later shape covers
 * an earlier one where they overlap. The drawing code scans only x from −0.65 to 0.65 and y from
 * −1 to 1.05, plus a small margin, so shapes reaching further are cut off.
 */
#include "PrintRendering/Photobooth/Hat.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace quillop {

namespace {
using Shape = std::function<bool(double, double)>;

Shape circle(double cx, double cy, double r) {
    return [=](double x, double y) { return withinCircle(x, y, {cx, cy}, r); };
}

// The points within r of the segment from a to b.
Shape capsule(BoothPoint a, BoothPoint b, double r) {
    return [=](double x, double y) {
        const double ex = b.x - a.x;
        const double ey = b.y - a.y;
        // The nearest point of the segment, as a fraction of the way from a to b; clamping gives
        // the round ends. The two ends must differ, or this divides zero by zero.
        const double t = std::clamp(((x - a.x) * ex + (y - a.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        return withinCircle(x, y, {a.x + t * ex, a.y + t * ey}, r);
    };
}

// |x| ≤ halfWidth and bottom ≤ y ≤ top.
Shape band(double halfWidth, double bottom, double top) {
    return [=](double x, double y) { return std::abs(x) <= halfWidth && bottom <= y && y <= top; };
}

Shape polygon(std::initializer_list<BoothPoint> corners) {
    // The corners are copied into the closure because the array behind an initializer list does
    // not outlive the call.
    return [points = std::vector<BoothPoint>(corners)](double x, double y) { return evenOddContains(points, x, y); };
}

Shape anyOf(std::vector<Shape> shapes) {
    return [shapes = std::move(shapes)](double x, double y) {
        return std::any_of(shapes.begin(), shapes.end(), [&](const Shape& s) { return s(x, y); });
    };
}

// A band with round ends of radius r, the ends' centres at ±halfWidth and height y.
Shape brim(double halfWidth, double bottom, double top, double r, double y) {
    // The ends sit flush with the band when y − r is its bottom and y + r its top, as with 0.07 ±
    // 0.09 for −0.02 and 0.16.
    return anyOf({band(halfWidth, bottom, top), circle(-halfWidth, y, r), circle(halfWidth, y, r)});
}

std::vector<Hat::Part> santaParts() {
    // The cap starts at 0.1, below the brim's top of 0.16, so the brim hides its lower edge. The
    // bobble reaches x = 0.55 + 0.09 = 0.64, just inside the drawn box.
    return {
        {polygon({{-0.46, 0.1},
                  {-0.36, 0.4},
                  {-0.14, 0.6},
                  {0.1, 0.63},
                  {0.31, 0.53},
                  {0.47, 0.34},
                  {0.55, 0.15},
                  {0.46, 0.18},
                  {0.36, 0.33},
                  {0.4, 0.1}}),
         Hat::Fill::checker},
        {brim(0.44, -0.02, 0.16, 0.09, 0.07), Hat::Fill::dots},
        {circle(0.55, 0.13, 0.09), Hat::Fill::dots},
    };
}

std::vector<Hat::Part> partyParts() {
    // The cone narrows evenly: half-width 0.3 at the base, 0.15 at y = 0.44 and 0 at 0.88. The
    // ball spans 0.825 to 0.975 and so covers the tip.
    return {
        {[](double x, double y) { return 0 <= y && y <= 0.88 && std::abs(x) <= 0.3 * (1 - y / 0.88); },
         Hat::Fill::stripes},
        {circle(0, 0.9, 0.075), Hat::Fill::dots},
    };
}

std::vector<Hat::Part> reindeerParts(double noseX, double noseY, bool noseMissing) {
    // One antler, then its mirror image.
    constexpr std::array<std::pair<std::array<BoothPoint, 2>, double>, 5> antler{{
        {{{{0.2, -0.02}, {0.28, 0.32}}}, 0.035},
        {{{{0.28, 0.32}, {0.42, 0.66}}}, 0.035},
        {{{{0.26, 0.24}, {0.10, 0.44}}}, 0.03},
        {{{{0.33, 0.45}, {0.20, 0.70}}}, 0.03},
        {{{{0.37, 0.55}, {0.56, 0.70}}}, 0.03},
    }};
    std::vector<Shape> tines;
    // Negating x mirrors a tine, which makes ten capsules from five entries.
    for (double side : {1.0, -1.0})
        for (const auto& [ends, r] : antler)
            tines.push_back(capsule({side * ends[0].x, ends[0].y}, {side * ends[1].x, ends[1].y}, r));
    std::vector<Hat::Part> parts{{anyOf(std::move(tines)), Hat::Fill::ink}};
    if (!noseMissing) {
        // The nose comes after the antlers and its highlight after the nose. The highlight's
        // centre is about 0.035 off, so with radius 0.018 it stays within the nose's 0.075.
        parts.push_back({circle(noseX, noseY, 0.075), Hat::Fill::ink});
        parts.push_back({circle(noseX - 0.025, noseY + 0.025, 0.018), Hat::Fill::paper});
    }
    return parts;
}

std::vector<Hat::Part> crownParts() {
    std::vector<Hat::Part> parts{
        {polygon({{-0.36, 0},
                  {0.36, 0},
                  {0.36, 0.42},
                  {0.27, 0.22},
                  {0.18, 0.42},
                  {0.09, 0.22},
                  {0, 0.42},
                  {-0.09, 0.22},
                  {-0.18, 0.42},
                  {-0.27, 0.22},
                  {-0.36, 0.42}}),
         Hat::Fill::paper},
        {band(0.36, 0, 0.12), Hat::Fill::dots},
    };
    // One ball per peak, centred 0.03 above it; the radius of 0.035 makes it overlap the tip.
    for (double x : {-0.36, -0.18, 0.0, 0.18, 0.36}) parts.push_back({circle(x, 0.45, 0.035), Hat::Fill::ink});
    // Centred in the band from 0 to 0.12, and added after it so that the paper shows over the
    // dots.
    for (double x : {-0.2, 0.0, 0.2}) parts.push_back({circle(x, 0.06, 0.035), Hat::Fill::paper});
    return parts;
}

std::vector<Hat::Part> topParts() {
    // The tube starts at 0.03, below the brim's top of 0.05, which leaves no gap. The paper ribbon
    // must follow the tube, or the ink would hide it.
    return {
        {band(0.27, 0.03, 0.7), Hat::Fill::ink},
        {brim(0.4, -0.03, 0.05, 0.04, 0.01), Hat::Fill::ink},
        {band(0.27, 0.06, 0.16), Hat::Fill::paper},
    };
}

std::vector<Hat::Part> elfParts() {
    // The zigzag collar reaches up to 0.16 and covers the cap's lower edge at 0.08. The bobble
    // sits over the cap's bent tip at (0.34, 0.96).
    return {
        {polygon({{-0.38, 0.08},
                  {0.38, 0.08},
                  {0.17, 0.4},
                  {0.1, 0.62},
                  {0.2, 0.84},
                  {0.34, 0.96},
                  {0.12, 0.92},
                  {-0.03, 0.7},
                  {-0.13, 0.42}}),
         Hat::Fill::checker},
        {polygon({{-0.44, 0.16},
                  {0.44, 0.16},
                  {0.44, 0},
                  {0.33, -0.08},
                  {0.22, 0},
                  {0.11, -0.08},
                  {0, 0},
                  {-0.11, -0.08},
                  {-0.22, 0},
                  {-0.33, -0.08},
                  {-0.44, 0}}),
         Hat::Fill::paper},
        {circle(0.36, 0.97, 0.05), Hat::Fill::dots},
    };
}
} // namespace

std::vector<Hat::Part> Hat::parts(double noseX, double noseY, bool noseMissing, Hat hat) {
    switch (hat) {
    case santa:
        return santaParts();
    case party:
        return partyParts();
    case reindeer:
        return reindeerParts(noseX, noseY, noseMissing);
    case crown:
        return crownParts();
    case top:
        return topParts();
    case elf:
        return elfParts();
    case none:
    case mix:
        break;
    }
    // A mix has no shapes of its own: it must be resolved to one hat first, as drawAll does
    // through forFace, or nothing is drawn.
    return {};
}

} // namespace quillop
