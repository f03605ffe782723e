/*
 * Turns each sticker kind into a sequence of fillShape and thinLine calls on the pen. drawShape
 * picks the kind and hands the longer drawings to helpers, which draw on that same pen. Opaque
 * shapes replace whatever they cover, so back parts come first and front parts last, and
 * reordering calls changes the picture. The caller's fill goes to the main shapes, while trim uses
 * fixed patterns and the two stamps ignore the fill. Words and wear are not applied here.
 */
#include "Paint/StickerPen.h"

#include <array>
#include <cmath>
#include <numbers>

// The drawing of each sticker kind: its shapes in the 80 × 64 design space, in order, later over earlier.
namespace quillop {

namespace {

using namespace DesignShapes;

const Pattern checker({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
const Pattern diagonal({0x88, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44});
using std::numbers::pi;
// Names for fillShape's overlay argument, so that the calls below read clearly.
constexpr bool opaque = false;
constexpr bool overlay = true;

void drawBurst(Pen& pen, const Pattern& fill) {
    // An uneven rim: each spike has its own length.
    static constexpr std::array<double, 12> spikes{30, 25, 29, 31, 26, 30, 28, 31, 25, 29, 30, 27};
    // Even points are tips and odd points are valleys at radius 17. Point 0 takes spike 0 (30),
    // point 2 takes spike 1 (25) and point 22 takes the last (27). The 24 points at π/12 make one
    // full turn.
    auto radius = [](int k) { return k % 2 == 1 ? 17.0 : spikes[std::size_t((k / 2) % 12)]; };
    pen.fillShape(polygon(starPoints(24, pi / 12, radius, {40, 32}, false, 1.18, 0.98)), fill, 2, opaque);
}

void drawThought(Pen& pen, const Pattern& fill) {
    // The puffs are joined into one shape so the outline follows only the outer rim. Filled one by
    // one, each would leave its own outline across its neighbours.
    pen.fillShape(
        unionOf({ellipse(40, 22, 27, 12), ellipse(20, 19, 11, 9), ellipse(33, 11, 11, 8), ellipse(49, 11, 11, 8),
                 ellipse(61, 19, 11, 9), ellipse(28, 31, 12, 8), ellipse(52, 31, 12, 8)}),
        fill, 2, opaque);
    // Two separate, shrinking puffs form the trail towards the lower left.
    pen.fillShape(ellipse(20, 47, 5, 4), fill, 2, opaque);
    pen.fillShape(circle(11, 56, 3), fill, 1, opaque);
}

void drawBanner(Pen& pen, const Pattern& fill) {
    // The right-hand pieces mirror the left ones about x = 40, so x becomes 80 − x: the notch at 8
    // is matched by one at 72. Edit them in pairs.
    pen.fillShape(polygon({{1, 25}, {19, 25}, {19, 47}, {1, 47}, {8, 36}}), checker, 1, opaque);
    pen.fillShape(polygon({{79, 25}, {61, 25}, {61, 47}, {79, 47}, {72, 36}}), checker, 1, opaque);
    pen.fillShape(polygon({{14, 40}, {19, 40}, {19, 47}}), Pattern::black(), 1, opaque);
    pen.fillShape(polygon({{66, 40}, {61, 40}, {61, 47}}), Pattern::black(), 1, opaque);
    // Drawn last so that it hides the inner ends of the tails and the tops of the black folds,
    // which then show only below y = 41.
    pen.fillShape(polygon({{14, 17}, {66, 17}, {66, 41}, {14, 41}}), fill, 2, opaque);
}

void drawRosette(Pen& pen, const Pattern& fill) {
    // The ribbons come first so that the round body covers them where they overlap. They too
    // mirror each other about x = 40.
    pen.fillShape(polygon({{28, 38}, {38, 43}, {31, 62}, {27, 55}, {20, 59}}), diagonal, 1, opaque);
    pen.fillShape(polygon({{52, 38}, {42, 43}, {49, 62}, {53, 55}, {60, 59}}), diagonal, 1, opaque);
    pen.fillShape(scallopedCircle(), fill, 2, opaque);
    // The white disc keeps the chosen fill from running behind the words.
    pen.fillShape(circle(40, 25, 14), Pattern::white(), 1, opaque);
}

void drawStar(Pen& pen, const Pattern& fill) {
    // Ten points alternating between radii 26 and 10.5 give five tips; eight points give the
    // four-tipped sparkles.
    pen.fillShape(polygon(starPoints(10, pi / 5, alternating(26, 10.5), {36, 35})), fill, 2, opaque);
    pen.fillShape(polygon(starPoints(8, pi / 4, alternating(9, 2), {67, 13}, true)), Pattern::black(), 1, opaque);
    pen.fillShape(polygon(starPoints(8, pi / 4, alternating(5, 1.2), {70, 46}, true)), fill, 1, opaque);
}

void drawPin(Pen& pen, const Pattern& fill) {
    // Built from back to front: the collar covers the needle's top (y 37 to 38), and the head
    // covers the collar's top (y 31 to 32).
    pen.fillShape(roundedRect(38.5, 37, 41.5, 60, 0), Pattern::black(), 0, opaque);
    pen.fillShape(roundedRect(33, 31, 47, 38, 1), checker, 1, opaque);
    pen.fillShape(ellipse(40, 20, 15, 12), fill, 2, opaque);
    // The highlight has no outline and must follow the head. Being opaque white, it shows up even
    // on the default black fill.
    pen.fillShape(ellipse(34, 15, 3.5, 2.5), Pattern::white(), 0, opaque);
}

void drawTape(Pen& pen, const Pattern& fill) {
    // A strip with torn ends, laid at a slant.
    constexpr std::array<DesignPoint, 12> strip{{{-36, -10},
                                                 {36, -10},
                                                 {33, -6},
                                                 {37, -2},
                                                 {33, 2},
                                                 {37, 6},
                                                 {35, 10},
                                                 {-36, 10},
                                                 {-33, 6},
                                                 {-37, 2},
                                                 {-33, -2},
                                                 {-37, -6}}};
    const double c = std::cos(-0.38);
    const double s = std::sin(-0.38);
    std::vector<DesignPoint> points;
    // Each point is rotated about the origin and then moved to the design centre (40, 32). Corner
    // (36, −10) lands near (69.7, 9.4), so the strip rises to the right.
    for (const DesignPoint& p : strip) points.push_back({40 + p.x * c - p.y * s, 32 + p.x * s + p.y * c});
    // As an overlay the tape lays no paper, so the picture shows between its pattern's ink dots.
    pen.fillShape(polygon(std::move(points)), fill, 1, overlay);
}

} // namespace

void Pen::drawShape(StickerKind kind, const Pattern& fill) {
    switch (kind) {
    case StickerKind::bubble:
        // The tail starts at y = 36, inside the body that ends at 40, and the union keeps an
        // outline from being drawn between them.
        fillShape(unionOf({roundedRect(6, 5, 74, 40, 11), polygon({{22, 36}, {36, 36}, {13, 58}})}), fill, 2, opaque);
        break;
    case StickerKind::thought:
        drawThought(*this, fill);
        break;
    case StickerKind::burst:
        drawBurst(*this, fill);
        break;
    case StickerKind::note:
        // The lower right corner is cut from (70, 45) to (57, 58). The shadow belongs to this call
        // alone; the folded flap then fills the triangle on the inner side of the cut.
        fillShape(polygon({{10, 6}, {70, 6}, {70, 45}, {57, 58}, {10, 58}}), fill, 1, opaque, 2);
        fillShape(polygon({{57, 58}, {57, 45}, {70, 45}}), checker, 1, opaque);
        break;
    case StickerKind::banner:
        drawBanner(*this, fill);
        break;
    case StickerKind::tag:
        fillShape(polygon({{5, 32}, {20, 12}, {73, 12}, {73, 52}, {20, 52}}), fill, 2, opaque);
        fillShape(circle(18, 32, 4), Pattern::white(), 1, opaque);
        // The string must follow the hole, because its first point lies inside the hole and the
        // opaque white disc would wipe it out.
        thinLine(16, 29, 8, 14);
        thinLine(8, 14, 3, 4);
        break;
    case StickerKind::rosette:
        drawRosette(*this, fill);
        break;
    case StickerKind::seal:
        // Forty-four points alternating between radii 29 and 25 give 22 teeth. The white disc of
        // radius 19 is wide enough for the whole default word box, whose corners lie about 18 from
        // the centre.
        fillShape(polygon(starPoints(44, pi / 22, alternating(29, 25), {40, 32})), fill, 1, opaque);
        fillShape(circle(40, 32, 19), Pattern::white(), 1, opaque);
        break;
    case StickerKind::approved:
        // Stamps are outlines only: a white fill in overlay adds nothing, so the picture shows through.
        fillShape(turnedRect(4, 17, 76, 47, 3, 0.13), Pattern::white(), 2, overlay);
        // The inner frame is inset by 4 units on each side and shares the outer frame's angle, so
        // change both angles together.
        fillShape(turnedRect(8, 21, 72, 43, 2, 0.13), Pattern::white(), 1, overlay);
        break;
    case StickerKind::urgent:
        fillShape(turnedRect(10, 15, 70, 49, 2, -0.1), Pattern::white(), 3, overlay);
        break;
    case StickerKind::star:
        drawStar(*this, fill);
        break;
    case StickerKind::heart:
        fillShape(DesignShapes::heart(), fill, 2, opaque);
        break;
    case StickerKind::arrow:
        fillShape(polygon({{5, 24}, {44, 24}, {44, 11}, {75, 32}, {44, 53}, {44, 40}, {5, 40}}), fill, 2, opaque);
        break;
    case StickerKind::pin:
        drawPin(*this, fill);
        break;
    case StickerKind::tape:
        drawTape(*this, fill);
        break;
    case StickerKind::bolt:
        fillShape(polygon({{46, 3}, {19, 36}, {37, 36}, {29, 61}, {63, 24}, {45, 24}, {56, 3}}), fill, 2, opaque);
        break;
    }
}

} // namespace quillop
