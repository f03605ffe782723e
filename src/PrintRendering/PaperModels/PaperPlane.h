#pragma once

#include "PrintRendering/PaperModels/Matrix4.h"
#include "PrintRendering/PaperModels/RandomSource.h"
#include "PrintRendering/PaperModels/Vector.h"

#include <array>
#include <optional>
#include <vector>

namespace quillop {

// The fold of a sheet into a paper plane (a classic dart: two corner folds, two edge folds, then wings and
// keel). Built once from the sheet's size, it cuts the sheet into flat facets along the fold lines and says,
// for any moment of the 1.5 s folding, where every facet lies in three dimensions.
//
// Sheet coordinates are points with the origin at the sheet's bottom-left corner, y upwards, the sheet in the
// plane z = 0; z grows towards the viewer.
class PaperPlane {
public:
    // The edge of the sheet that becomes the nose.
    enum class Nose { down = 0, left = 1, right = 2 };

    struct Edge {
        Vec2 from;
        Vec2 to;
        bool operator==(const Edge&) const = default;
    };

    // One flat piece of the folded sheet.
    struct Facet {
        std::vector<Vec2> corners;  // counter-clockwise, in sheet coordinates
        std::vector<Edge> edges;    // the sides that lie on the sheet's left or right side
        std::vector<bool> turns;    // per crease: the facet lies on the side that moves
        std::vector<Matrix4> flats; // the facet as it lies flat before each fold
    };

    // One hinge of a fold.
    struct Crease {
        Vec2 normal;       // unit, perpendicular to the fold line, towards the side that moves
        double offset = 0; // normal · (a point of the line)
        Vec3 axis;         // (normal.y, −normal.x, 0)
        Vec3 point;        // a point of the line at the hinge's height
        double angle = 0;  // positive folds the moving side up, negative down

        // The rotation about this hinge by the given angle.
        Matrix4 turn(double by) const;
    };

    // A facet as it is to be drawn, back to front.
    struct Seen {
        int index = 0;
        Matrix4 transform;
        bool front = false; // the facet's front side faces the eye
        Vec3 normal;        // turned towards the eye
    };

    struct Fold {
        double start;
        double duration;
        bool liesFlat;
    };
    static constexpr std::array<Fold, 3> folds{{{0.0, 0.38, true}, {0.5, 0.38, true}, {1.0, 0.5, false}}};
    static constexpr double foldDuration = 1.5;

    class Pilot;

    // The nose is down for a sheet at least as tall as wide; otherwise, when none is given, one random Boolean
    // of the source picks left or right. Width and height are positive.
    PaperPlane(double width, double height, std::optional<Nose> nose, RandomSource& random);
    // The same with the operating system's random source.
    PaperPlane(double width, double height, std::optional<Nose> nose = std::nullopt);

    double width() const { return width_; }
    double height() const { return height_; }
    Nose nose() const { return nose_; }
    const std::vector<Facet>& facets() const { return facets_; }
    Vec3 middle() const { return middle_; }
    double length() const { return length_; }
    const std::vector<Crease>& creases() const { return creases_; }
    // For each fold, the first crease index and one past its last.
    const std::vector<std::pair<int, int>>& creasesOfFold() const { return creasesOfFold_; }

    // The direction the nose points in on the flat sheet, radians counter-clockwise from +x.
    double noseHeading() const;

    // One matrix per facet, in facet order, placing it in model space t seconds into the folding.
    std::vector<Matrix4> transforms(double t) const;
    // The facets to draw at t, back to front, seen through the view matrix V from the eye E (in view space).
    std::vector<Seen> seen(const Matrix4& view, double t, Vec3 eye) const;

private:
    void cut();
    void measure();

    double width_ = 0;
    double height_ = 0;
    Nose nose_ = Nose::down;
    std::vector<Facet> facets_;
    Vec3 middle_;
    double length_ = 0;
    std::vector<Crease> creases_;
    std::vector<std::pair<int, int>> creasesOfFold_;
};

// The shoelace area of a closed polygon: positive when its points run counter-clockwise.
double signedArea(const std::vector<Vec2>& polygon);

// The mean of a facet's corners; (0, 0) for none.
Vec2 centroid(const PaperPlane::Facet& facet);

} // namespace quillop
