#pragma once

#include "PrintRendering/PaperModels/CanvasRect.h"
#include "PrintRendering/PaperModels/RandomSource.h"
#include "PrintRendering/PaperModels/Vector.h"

#include <array>

namespace quillop {

// The physics of the crumple-and-toss: a paper ball flicked (or thrown for the user) across the bottom of the
// screen towards a wastepaper bin on the floor. It flies under gravity, bounces off the floor, the sides, the
// top and the bin's walls, rolls to a stop and ends up in the bin: by itself, or fetched by the bin that
// slides over to where it rests, or after 15 s whatever happens. Canvas points, y upwards; the floor is the
// bottom of `bounds`.
class PaperToss {
public:
    enum class Stage { flying, fetching, hopping, sinking, in };
    enum class Shot { swish, rim, miss };
    static constexpr std::array<Shot, 3> allShots{Shot::swish, Shot::rim, Shot::miss};

    // A trapezoid open at the top, standing on `floor` around the centre line `x`.
    struct Bin {
        double x = 0;
        double floor = 0;
        double top = 0;    // width at the opening
        double bottom = 0; // width at the bottom
        double height = 0;
        bool operator==(const Bin&) const = default;
    };

    static constexpr double gravity = 2000;
    static constexpr double maxSpeed = 4000;

    // A ball at rest at `centre`; the generator places the bin (one closed draw, one random element).
    PaperToss(double radius, Vec2 centre, CanvasRect bounds, RandomSource& generator);

    // The ball follows the pointer, kept inside the bounds.
    void drag(Vec2 point);
    // Lets the ball go, no faster than `maxSpeed`.
    void release(Vec2 velocity);
    // The release velocity of an automatic shot of the given kind.
    Vec2 aim(Shot shot, RandomSource& generator) const;
    // A shot for the automatic throw: mostly clean, sometimes onto the rim, now and then beside the bin.
    static Shot randomShot(RandomSource& generator);
    // Moves the simulation on in steps of at most 1/240 s, until the ball is in.
    void advance(double dt);

    Vec2 position() const { return position_; }
    Vec2 velocity() const { return velocity_; }
    double angle() const { return angle_; }
    double spin() const { return spin_; }
    Stage stage() const { return stage_; }
    const Bin& bin() const { return bin_; }
    double time() const { return time_; }
    double radius() const { return radius_; }
    const CanvasRect& bounds() const { return bounds_; }
    double still() const { return still_; }

private:
    void step(double h);
    void fetch(double h);
    void sink(double h);
    void fly(double h);
    void bounceOffWall(Vec2 a, Vec2 b);
    // Half the bin's inner width at height y, less a part of the ball's radius.
    double halfWidthAt(double y, double less) const;
    // The velocity that takes the ball from where it is over an apex down to a target.
    Vec2 lob(Vec2 target, double apex) const;

    Vec2 position_;
    Vec2 velocity_;
    double angle_ = 0;
    double spin_ = 0;
    Stage stage_ = Stage::flying;
    Bin bin_;
    double time_ = 0;
    double radius_ = 0;
    CanvasRect bounds_;
    double still_ = 0;
};

} // namespace quillop
