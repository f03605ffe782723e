/*
 * Simulates a paper ball and a bin on the canvas. The constructor places the bin; release sets the
 * ball flying, and advance then runs it in small steps. A ball that drops through the opening
 * sinks and ends in the bin; one that comes to rest on the floor makes the bin slide over, after
 * which it hops and is flown by the same code again. aim and lob only compute a launch velocity
 * and change nothing.
 */
#include "PrintRendering/PaperModels/PaperToss.h"

#include "PrintRendering/PaperModels/RandomDraws.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillop {

PaperToss::PaperToss(double radius, Vec2 centre, CanvasRect bounds, RandomSource& generator)
    : position_(centre), radius_(radius), bounds_(bounds) {
    const double r = radius;
    const double x0 = centre.x;
    const double top = 2 * r * 1.75 + 8;
    const double distance = randomDraw::closed(generator, 260, 420);
    // Half the opening plus 12 points keeps the bin clear of the sides. With a radius of 40 the
    // opening is 148, so the bin's middle stays 86 points inside.
    const double minX = bounds.minX() + top / 2 + 12;
    const double maxX = bounds.maxX() - top / 2 - 12;
    std::vector<double> candidates;
    for (double x : {x0 - distance, x0 + distance})
        if (x >= minX && x <= maxX) candidates.push_back(x);
    double x = 0;
    if (!candidates.empty()) {
        x = candidates[std::size_t(randomDraw::below(generator, candidates.size()))];
    } else {
        // No room on either side: the far side of the middle, kept inside.
        x = x0 < bounds.midX() ? x0 + distance : x0 - distance;
        // On a canvas too narrow for both limits the right one wins; std::clamp would not allow
        // limits in the wrong order.
        x = std::min(std::max(x, minX), maxX);
    }
    bin_ = {x, bounds.minY(), top, 2 * r * 1.35 + 4, 2 * r * 1.6 + 10};
}

void PaperToss::drag(Vec2 p) {
    const double r = radius_;
    // The ball's centre stays one radius inside the canvas, so a drag past the edge leaves the
    // whole ball visible.
    position_ = {std::min(std::max(p.x, bounds_.minX() + r), bounds_.maxX() - r),
                 std::min(std::max(p.y, bounds_.minY() + r), bounds_.maxY() - r)};
    velocity_ = {};
}

void PaperToss::release(Vec2 v) {
    const double speed = length(v);
    // Scaling the whole vector caps the speed but keeps the direction of the throw.
    if (speed > maxSpeed) v = v * (maxSpeed / speed);
    velocity_ = v;
    spin_ = -0.4 * v.x / radius_;
    stage_ = Stage::flying;
}

PaperToss::Shot PaperToss::randomShot(RandomSource& generator) {
    const double u = randomDraw::uniform(generator, 0.0, 1.0);
    // 60% go in cleanly, 28% aim at the rim and 12% miss.
    return u < 0.6 ? Shot::swish : u < 0.88 ? Shot::rim : Shot::miss;
}

Vec2 PaperToss::aim(Shot shot, RandomSource& generator) const {
    const double r = radius_;
    const double rimY = bin_.floor + bin_.height;
    const double side = randomDraw::coin(generator) ? 1 : -1;
    Vec2 target;
    switch (shot) {
    case Shot::swish:
        target = {bin_.x, rimY + 1.2 * r};
        break;
    case Shot::rim:
        // Near a wall's top end and less than a radius from it, so the ball touches: with a radius
        // of 40 it is 6 points inward and 34 above, about 34.5 away.
        target = {bin_.x + side * (0.5 * bin_.top - 0.15 * r), rimY + 0.85 * r};
        break;
    case Shot::miss:
        target.x = bin_.x + side * (3 * r + 0.5 * bin_.top + randomDraw::closed(generator, 0, 40));
        target.x = std::min(std::max(target.x, bounds_.minX() + r), bounds_.maxX() - r);
        target.y = bin_.floor + r;
        break;
    }
    const double high = std::max(position_.y, target.y);
    double apex = std::min(bounds_.maxY() - r - 4, high + randomDraw::closed(generator, 120, 220));
    // This comes after the ceiling limit and overrides it: the top of the arc must lie above both
    // ends for the lob to have a rise and a fall.
    apex = std::max(apex, high + 1);
    return lob(target, apex);
}

Vec2 PaperToss::lob(Vec2 target, double apex) const {
    // Rising or falling a height takes sqrt(2 × height / gravity); the launch speed upwards is
    // gravity times the rise, and the horizontal speed spreads the distance over both times. The
    // floor of 0.05 s below avoids dividing by zero.
    const double up = std::sqrt(2 * std::max(0.0, apex - position_.y) / gravity);
    const double down = std::sqrt(2 * std::max(0.0, apex - target.y) / gravity);
    return {(target.x - position_.x) / std::max(0.05, up + down), gravity * up};
}

double PaperToss::halfWidthAt(double y, double less) const {
    // Measures the slanting bin at a height: its bottom width at the floor, its opening at the rim
    // and above.
    const double along = std::clamp((y - bin_.floor) / bin_.height, 0.0, 1.0);
    return ((bin_.top - bin_.bottom) * along + bin_.bottom) * 0.5 - less;
}

void PaperToss::advance(double dt) {
    while (dt > 1e-9 && stage_ != Stage::in) {
        const double h = std::min(1.0 / 240, dt);
        dt -= h;
        step(h);
    }
}

void PaperToss::step(double h) {
    time_ += h;
    angle_ += spin_ * h;
    switch (stage_) {
    case Stage::fetching:
        fetch(h);
        break;
    case Stage::sinking:
        sink(h);
        break;
    case Stage::in:
        break;
    case Stage::flying:
    case Stage::hopping:
        fly(h);
        break;
    }
}

// The bin slides over to the resting ball; once there, the ball hops in.
void PaperToss::fetch(double h) {
    const double r = radius_;
    const double d = bin_.top / 2 + r + 18;
    // The bin stops on the side it is already on, 18 points clear of the ball. The move below is
    // capped at the distance left, so it cannot overshoot and swing back and forth.
    const double goal = bin_.x >= position_.x ? position_.x + d : position_.x - d;
    const double move = std::min(650 * h, std::abs(goal - bin_.x));
    bin_.x += goal > bin_.x ? move : -move;
    if (std::abs(goal - bin_.x) < 0.5) {
        stage_ = Stage::hopping;
        velocity_ = lob({bin_.x, bin_.floor + bin_.height + 1.1 * r}, bin_.floor + bin_.height + r + 120);
        spin_ = -0.4 * velocity_.x / r;
    }
}

// Inside the bin the ball falls to the bottom between the slanting walls.
void PaperToss::sink(double h) {
    const double r = radius_;
    Vec2 v{velocity_.x, velocity_.y - gravity * h};
    Vec2 p = position_ + v * h;
    const double bottom = bin_.floor + 3 + 0.9 * r;
    if (p.y < bottom) {
        p.y = bottom;
        // A landing slower than 100 points per second rebounds below 30 and ends the simulation; a
        // faster one bounces on.
        v.y = 0.3 * std::abs(v.y);
        if (v.y < 30) {
            spin_ = 0;
            stage_ = Stage::in;
            v = {};
        }
    }
    // When the ball is wider than the bin at this height the room is zero, which holds it on the
    // bin's middle.
    const double w = std::max(0.0, halfWidthAt(p.y, 0.9 * r));
    p.x = std::min(std::max(p.x, bin_.x - w), bin_.x + w);
    position_ = p;
    velocity_ = {v.x * (1 - 6 * h), v.y};
}

void PaperToss::fly(double h) {
    const double r = radius_;
    velocity_.y -= gravity * h;
    position_ += velocity_ * h;

    const double floorY = bounds_.minY() + r;
    if (position_.y < floorY) {
        position_.y = floorY;
        velocity_.y = 0.45 * std::abs(velocity_.y);
        // Cuts off ever smaller bounces so that the ball can come to rest.
        if (velocity_.y < 60) velocity_.y = 0;
        velocity_.x *= 0.85;
        spin_ = -velocity_.x / r;
    }
    if (position_.y <= floorY + 0.01) { // rolling
        velocity_.x *= 1 - 2.5 * h;
        spin_ = -velocity_.x / r;
    }
    if (position_.x < bounds_.minX() + r) {
        position_.x = bounds_.minX() + r;
        velocity_.x = 0.6 * std::abs(velocity_.x);
    } else if (position_.x > bounds_.maxX() - r) {
        position_.x = bounds_.maxX() - r;
        velocity_.x = -0.6 * std::abs(velocity_.x);
    }
    if (position_.y > bounds_.maxY() - r) {
        position_.y = bounds_.maxY() - r;
        velocity_.y = -0.5 * std::abs(velocity_.y);
    }

    // The walls come after the canvas edges and before the test for entering, so that test sees
    // the position after the bounce.
    bounceOffWall({bin_.x - bin_.bottom / 2, bin_.floor}, {bin_.x - bin_.top / 2, bin_.floor + bin_.height});
    bounceOffWall({bin_.x + bin_.bottom / 2, bin_.floor}, {bin_.x + bin_.top / 2, bin_.floor + bin_.height});

    // The centre must be 0.3 of a radius below the rim and well between the walls; a ball
    // balancing on the rim does not count.
    if (position_.y > bin_.floor && position_.y < bin_.floor + bin_.height - 0.3 * r &&
        std::abs(position_.x - bin_.x) < halfWidthAt(position_.y, 0.5 * r)) {
        stage_ = Stage::sinking;
        return;
    }

    if (length(velocity_) < 25) {
        // Slow time counts only while unbroken, so a ball that is slow for a moment at the top of
        // its arc is not nudged.
        still_ += h;
        if (position_.y <= floorY + 0.5) {
            stage_ = Stage::fetching;
        } else if (still_ > 0.3) {
            // Stuck, say on the rim: a nudge towards the bin.
            velocity_ = {bin_.x > position_.x ? 60.0 : -60.0, 0};
            still_ = 0;
        }
    } else {
        still_ = 0;
    }
    // The clock covers all stages since the start, so repeated misses cannot go on for ever. It
    // comes last and overrides a stage set above.
    if (time_ > 15) stage_ = Stage::in;
}

void PaperToss::bounceOffWall(Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    // The nearest point of the wall, held to its two ends, so a wall's top end acts as a round
    // corner.
    const double t = std::clamp(dot(position_ - a, ab) / dot(ab, ab), 0.0, 1.0);
    const Vec2 q = a + ab * t;
    const Vec2 delta = position_ - q;
    const double l = length(delta);
    if (l < radius_ && l > 1e-9) {
        const Vec2 n = delta / l;
        position_ = q + radius_ * n;
        const double along = dot(velocity_, n);
        if (along < 0) {
            // The speed into the wall is taken out and half of it given back: 100 towards the wall
            // becomes 50 away, then 46 after the loss below. A ball already moving away is only
            // pushed clear.
            velocity_ -= 1.5 * along * n;
            velocity_ *= 0.92;
            spin_ = -0.5 * velocity_.x / radius_;
        }
    }
}

} // namespace quillop
