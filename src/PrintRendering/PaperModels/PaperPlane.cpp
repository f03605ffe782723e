/*
 * Cuts a rectangular sheet into the flat facets of a folded paper plane and measures the finished
 * shape. The fold lines are planned relative to the nose edge, and each one splits the pieces
 * where they lie at that stage of folding, while the resulting corners are kept in coordinates of
 * the unfolded sheet. Every piece records which creases move it and its pose before each fold, so
 * later folds can cut through stacked layers. The constructor picks the nose first, then cuts,
 * then measures, and each stage needs the one before.
 */
#include "PrintRendering/PaperModels/PaperPlane.h"

#include "PrintRendering/PaperModels/RandomDraws.h"
#include "Runtime/Contract.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillop {

namespace {

// One fold line before cutting: two points of the line, a point on the side that moves, and the angle.
struct Plan {
    Vec2 from;
    Vec2 to;
    // Must lie off the line: only its distance from the line gives the crease a direction, and a
    // point on it would leave a zero normal.
    Vec2 movers;
    double angle;
};

// A facet while the sheet is being cut.
struct Piece {
    // Corners are in sheet coordinates. turns[j] tells whether crease j moves the piece, and
    // flats[f] takes sheet coordinates to the pose before fold f.
    std::vector<Vec2> corners;
    std::vector<bool> turns;
    std::vector<Matrix4> flats;
};

using std::numbers::pi;
// Tangent of half of 45°: the first fold leaves slanted edges at 45° to the centre line, and
// creases at half that angle lay them onto it.
constexpr double tan22_5 = 0.4142135623730951;
constexpr double wingsDown = -1.3439035240356338; // −77°
constexpr double halvesUp = 1.4835298641951802;   // +85°

PaperPlane::Crease creaseOf(const Plan& plan, double z) {
    const Vec2 d = unit(plan.to - plan.from);
    const Vec2 toMover = plan.movers - plan.from;
    PaperPlane::Crease crease;
    // Removing the part along the line leaves a normal that points to the moving side, whichever
    // way round the two points are given. A point q is on that side when dot(normal, q) exceeds
    // offset.
    crease.normal = unit(toMover - dot(toMover, d) * d);
    crease.offset = dot(crease.normal, plan.from);
    // This axis crossed with the normal gives +z, so a positive right-handed turn lifts the moving
    // side.
    crease.axis = {crease.normal.y, -crease.normal.x, 0};
    crease.point = {plan.from.x, plan.from.y, z};
    crease.angle = plan.angle;
    return crease;
}

// The part of a piece on one side of a crease, found where the piece lies flat before the fold.
std::optional<Piece> side(const Piece& piece, const PaperPlane::Crease& crease, bool moving, std::size_t fold) {
    const Matrix4& flat = piece.flats[fold];
    const double sign = moving ? 1 : -1;
    std::vector<Vec2> flatCorners;
    flatCorners.reserve(piece.corners.size());
    for (Vec2 c : piece.corners) {
        const Vec3 q = flat.apply({c.x, c.y, 0});
        flatCorners.push_back({q.x, q.y});
    }
    const auto distance = [&](Vec2 q) { return sign * (dot(crease.normal, q) - crease.offset); };

    // Sutherland–Hodgman against one line; points on the line belong to both sides.
    std::vector<Vec2> clipped;
    for (std::size_t i = 0; i < flatCorners.size(); ++i) {
        const Vec2 p = flatCorners[i];
        const Vec2 r = flatCorners[(i + 1) % flatCorners.size()];
        const double dp = distance(p);
        const double dr = distance(r);
        if (dp >= 0) clipped.push_back(p);
        // With distances 3 and −1 the cut is at 3 / 4 of the way from p to r. The signs differ
        // here, so the divisor is never zero.
        if ((dp >= 0) != (dr >= 0)) clipped.push_back(p + (dp / (dp - dr)) * (r - p));
    }

    const Matrix4 back = flat.rigidInverse();
    // A flat pose is parallel to the sheet, so its origin's z is the height of all its points.
    // Restoring that height before inverting puts the corners back on the sheet at z = 0.
    const double z = flat.origin().z;
    Piece part;
    for (Vec2 q : clipped) {
        const Vec3 s = back.apply({q.x, q.y, z});
        part.corners.push_back({s.x, s.y});
    }
    const double area = signedArea(part.corners);
    // A piece wholly on the other side, or touching the line only along an edge, ends here, so an
    // uncut piece yields one part and not an extra sliver.
    if (part.corners.size() < 3 || std::abs(area) <= 0.001) return std::nullopt;
    if (area < 0) std::reverse(part.corners.begin(), part.corners.end());
    part.turns = piece.turns;
    // Each crease is tried on every piece, so the entry appended here has the same index as the
    // crease in creases_.
    part.turns.push_back(moving);
    part.flats = piece.flats;
    return part;
}

} // namespace

Matrix4 PaperPlane::Crease::turn(double by) const {
    // Moves the hinge to the origin, turns, and moves back, so points on the crease stay where
    // they are.
    return Matrix4::translation(point) * Matrix4::rotation(axis, by) * Matrix4::translation(-point);
}

PaperPlane::PaperPlane(double width, double height, std::optional<Nose> nose, RandomSource& random)
    : width_(width), height_(height) {
    QUILLOP_REQUIRE(width > 0 && height > 0, "a paper plane needs a sheet of positive size");
    if (nose)
        nose_ = *nose;
    else if (height >= width)
        nose_ = Nose::down;
    else
        nose_ = randomDraw::coin(random) ? Nose::left : Nose::right;
    cut();
    measure();
}

PaperPlane::PaperPlane(double width, double height, std::optional<Nose> nose)
    : PaperPlane(width, height, nose, systemRandom()) {}

// Angle from +x, in sheet coordinates, of the way from tail to nose. With the nose down its edge
// is at y = 0, hence −π/2.
double PaperPlane::noseHeading() const {
    switch (nose_) {
    case Nose::down:
        return -pi / 2;
    case Nose::left:
        return pi;
    case Nose::right:
        return 0;
    }
    return 0;
}

void PaperPlane::cut() {
    // Plans are laid out in nose coordinates: u along the length from the nose edge, v across the span.
    const bool down = nose_ == Nose::down;
    const double span = down ? width_ : height_;
    const double along = down ? height_ : width_;
    // Puts u = 0 on the nose edge: y = 0 for down, x = 0 for left, x = width for right.
    const auto sheet = [&](double u, double v) -> Vec2 {
        switch (nose_) {
        case Nose::down:
            return {v, u};
        case Nose::left:
            return {u, v};
        case Nose::right:
            return {along - u, v};
        }
        return {};
    };
    const double h = 0.5 * span;
    // The wing creases start e from the centre line at the nose and end k from it at the tail: 10
    // and 64 for a span of 400.
    const double e = 0.025 * span;
    const double k = 0.16 * span;
    const double t = tan22_5;
    const double l = along;
    // First the nose corners go to the centre line, then the slanted edges, and last the wings
    // turn down and the halves up. A wing is on the moving side of its own crease and of a half's,
    // so it takes both turns.
    const std::array<std::vector<Plan>, 3> plans{{
        {{sheet(h, 0), sheet(0, h), sheet(0, 0), pi}, {sheet(h, span), sheet(0, h), sheet(0, span), pi}},
        {{sheet(0, h), sheet(l, h - t * l), sheet(span, 0), pi},
         {sheet(0, h), sheet(l, h + t * l), sheet(span, span), pi}},
        {{sheet(0, h - e), sheet(l, h - k), sheet(l / 2, 0), wingsDown},
         {sheet(0, h + e), sheet(l, h + k), sheet(l / 2, span), wingsDown},
         {sheet(0, h), sheet(l, h), sheet(l / 2, 0), halvesUp},
         {sheet(0, h), sheet(l, h), sheet(l / 2, span), halvesUp}},
    }};

    std::vector<Piece> pieces{{{{0, 0}, {width_, 0}, {width_, height_}, {0, height_}}, {}, {Matrix4::identity()}}};
    for (std::size_t f = 0; f < plans.size(); ++f) {
        // New hinges lie just above or below everything folded so far, which keeps stacked facets apart.
        double top = 0.01;
        double bottom = -0.01;
        if (!pieces.empty()) {
            double highest = -INFINITY;
            double lowest = INFINITY;
            for (const Piece& piece : pieces) {
                highest = std::max(highest, piece.flats[f].origin().z);
                lowest = std::min(lowest, piece.flats[f].origin().z);
            }
            // In the first fold the hinge is at 0.01 and a half turn carries a layer from 0 to
            // 0.02. The second hinge is then at 0.03, taking layers at 0 and 0.02 to 0.06 and
            // 0.04.
            top = highest + 0.01;
            bottom = lowest - 0.01;
        }
        const int first = int(creases_.size());
        for (const Plan& plan : plans[f]) {
            const Crease crease = creaseOf(plan, plan.angle > 0 ? top : bottom);
            creases_.push_back(crease);
            std::vector<Piece> next;
            for (const Piece& piece : pieces)
                for (bool moving : {true, false})
                    if (std::optional<Piece> part = side(piece, crease, moving, f)) next.push_back(std::move(*part));
            pieces = std::move(next);
        }
        creasesOfFold_.push_back({first, int(creases_.size())});
        // The next fold reads flats[f + 1], so every fold except the last has to lie flat.
        if (folds[f].liesFlat)
            for (Piece& piece : pieces) {
                Matrix4 flat = piece.flats[f];
                for (int j = first; j < int(creases_.size()); ++j)
                    if (piece.turns[std::size_t(j)])
                        flat = creases_[std::size_t(j)].turn(creases_[std::size_t(j)].angle) * flat;
                piece.flats.push_back(flat);
            }
    }

    for (Piece& piece : pieces) {
        Facet facet{std::move(piece.corners), {}, std::move(piece.turns), std::move(piece.flats)};
        for (std::size_t i = 0; i < facet.corners.size(); ++i) {
            const Vec2 a = facet.corners[i];
            const Vec2 b = facet.corners[(i + 1) % facet.corners.size()];
            // Only the sheet's original left and right borders count as edges, not cuts or the top
            // and bottom. The tolerance absorbs rounding from mapping corners to the flat pose and
            // back.
            const bool onLeft = std::abs(a.x) < 0.000001 && std::abs(b.x) < 0.000001;
            const bool onRight = std::abs(a.x - width_) < 0.000001 && std::abs(b.x - width_) < 0.000001;
            if ((onLeft || onRight) && quillop::length(b - a) > 0.000001) facet.edges.push_back({a, b});
        }
        facets_.push_back(std::move(facet));
    }
}

// The finished plane's bounding box gives its middle and its length along the nose.
void PaperPlane::measure() {
    const std::vector<Matrix4> finished = transforms(foldDuration);
    Vec3 low{INFINITY, INFINITY, INFINITY};
    Vec3 high{-INFINITY, -INFINITY, -INFINITY};
    for (std::size_t i = 0; i < facets_.size(); ++i)
        for (Vec2 c : facets_[i].corners) {
            const Vec3 p = finished[i].apply({c.x, c.y, 0});
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
    middle_ = {(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
    // The nose points along y when down and along x otherwise, so the length is taken on that
    // axis.
    length_ = nose_ == Nose::down ? high.y - low.y : high.x - low.x;
}

// Shoelace sum: (0, 0), (1, 0), (1, 1), (0, 1) gives +1 and the reverse order −1. No corners give
// 0.
double signedArea(const std::vector<Vec2>& polygon) {
    double sum = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 a = polygon[i];
        const Vec2 b = polygon[(i + 1) % polygon.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

// The mean of the corners, not the centre of area; the two agree for triangles but can differ for
// other shapes.
Vec2 centroid(const PaperPlane::Facet& facet) {
    if (facet.corners.empty()) return {};
    Vec2 sum;
    for (Vec2 c : facet.corners) sum += c;
    return sum / double(facet.corners.size());
}

} // namespace quillop
