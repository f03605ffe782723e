/*
 * Flies the folded plane over the canvas by numeric integration. The constructor draws the whole
 * plan of straights and turns at once, and no random numbers are used afterwards. A call of
 * advance stores the pointer and cuts its time into small steps; past the throw, a step asks
 * turnRate for the angular speed, then updates heading and position. The stage runs from the throw
 * through the plan, perhaps a chase, to leaving, and never goes back. turnRate also moves the plan
 * on, so it must run exactly once per flying step.
 */
#include "PrintRendering/PaperModels/PaperPlanePilot.h"

#include "PrintRendering/PaperModels/RandomDraws.h"
#include "PrintRendering/PaperModels/Smoothstep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillop {

namespace {

using std::numbers::pi;

// An angle difference brought into [−π, π].
double towards(double target, double heading) {
    // The remainder rounds to the nearest full turn, so the plane takes the short way round:
    // target 3 and heading -3 give 6 - 2π, about -0.28, not 6.
    return std::remainder(target - heading, 2 * pi);
}

} // namespace

PaperPlane::Pilot::Pilot(const PaperPlane& plane, Vec2 start, Vec2 thrownFrom, CanvasRect bounds, RandomSource& random)
    : start_(start), thrownFrom_(thrownFrom), bounds_(bounds), length_(plane.length()) {
    // All distances of the plan scale with this unit, 12% of the canvas height held within 60 to
    // 140: a height of 800 gives 96 and a speed of 528 points per second.
    double unit = 0.12 * bounds.height;
    if (unit <= 60) unit = 60;
    unit = std::min(unit, 140.0);
    moment_ = {start, plane.noseHeading(), 0, 1};
    shrunk_ = length_ > 1 ? std::min(1.0, 150 / length_) : 1; // at most 150 points long in flight
    speed_ = 5.5 * unit;

    // A seeded source repeats a flight only while the draws below keep their order, which is why
    // angle and radius are drawn in statements of their own.
    const auto closed = [&](double a, double b) { return randomDraw::closed(random, a, b); };
    const auto coin = [&] { return randomDraw::coin(random) ? 1.0 : -1.0; };
    tilt_ = closed(0.1, 0.35);
    // A nose to the left turns counter-clockwise first, one to the right clockwise.
    const double side = plane.nose() == Nose::left ? 1 : plane.nose() == Nose::right ? -1 : coin();
    const auto loop = [&](double direction) {
        const double a = closed(-0.2, 0.4);
        const double b = closed(0.8, 1.2);
        turns_.push_back(Round{direction * (2 * pi + a), b * unit});
    };
    const auto halfTurn = [&](double direction) {
        const double a = closed(0.5, 1.3);
        const double b = closed(1.0, 1.6);
        turns_.push_back(Round{direction * a * pi, b * unit});
    };

    turns_.push_back(Straight{closed(0.4, 0.9) * unit});
    if (randomDraw::uniform(random, 0.0, 1.0) < 0.7)
        loop(side);
    else
        halfTurn(side);
    const std::uint64_t more = randomDraw::below(random, 2) + 1;
    for (std::uint64_t i = 0; i < more; ++i) {
        // The top two bits of a 64-bit draw give 0 to 3, so the four figures are equally likely.
        switch (random.next() >> 62) {
        case 0:
            loop(coin());
            break;
        case 1:
            halfTurn(coin());
            break;
        case 2: { // an S-bend of 60° to 120° each way
            const double c = coin();
            const double a = closed(1, 2) * pi / 3;
            const double b = closed(0.8, 1.3);
            turns_.push_back(Round{c * a, b * unit});
            // The two angles cancel, so an S-bend ends on the heading it began with.
            turns_.push_back(Round{-c * a, b * unit});
            break;
        }
        default:
            turns_.push_back(Straight{closed(0.6, 1.5) * unit});
            break;
        }
    }
}

PaperPlane::Pilot::Pilot(const PaperPlane& plane, Vec2 start, Vec2 thrownFrom, CanvasRect bounds)
    : Pilot(plane, start, thrownFrom, bounds, systemRandom()) {}

void PaperPlane::Pilot::advance(std::optional<Vec2> pointer, double dt) {
    if (pointer && pointer->x >= bounds_.minX() && pointer->x < bounds_.maxX() && pointer->y >= bounds_.minY() &&
        pointer->y < bounds_.maxY())
        mouse_ = pointer;
    else
        mouse_.reset();
    // The small threshold drops the rounding remainder of the subtraction instead of spending a
    // step on it. A frame of 1/60 s makes four steps.
    while (dt > 0.000000001 && !isGone_) {
        const double h = std::min(1.0 / 240, dt);
        dt -= h;
        step(h);
    }
}

void PaperPlane::Pilot::step(double h) {
    time_ += h;
    Vec2& position = moment_.position;
    double& heading = moment_.heading;

    // The throw: the plane draws back up to 14 points against its nose with a fading wobble.
    if (time_ < 0.4) {
        const double e = time_ / 0.4;
        const double f = std::clamp(e, 0.0, 1.0);
        // Computed from the start point each time, not accumulated, so the step size does not
        // affect where the throw ends: 14 points behind the start.
        position = start_ - Vec2{std::cos(heading), std::sin(heading)} * 14 * smoothstep(f);
        moment_.bank = (1 - e) * 0.12 * std::sin(time_ * 2 * pi / 0.2);
        return;
    }

    if (std::holds_alternative<Held>(stage_)) stage_ = Flying{0};
    // The reach is measured from where the print was thrown away, not from the plane: on a canvas
    // 800 high the pointer must be 400 points off. The flag allows one chase per flight.
    if (std::holds_alternative<Flying>(stage_) && !followed_ && mouse_ &&
        quillop::length(*mouse_ - thrownFrom_) >= followReach * bounds_.height) {
        stage_ = Following{time_};
        followed_ = true;
    }

    // Full speed 0.18 s after the throw; faster diving than climbing.
    const double q = std::clamp((time_ - 0.4) / 0.18, 0.0, 1.0);
    // Straight up the plane flies at 0.7 of its speed, straight down at 1.3.
    const double v = smoothstep(q) * speed_ * (1 - 0.3 * std::sin(heading));
    const double d = v * h;
    const double omega = turnRate(v, h);

    const double shrink = std::clamp((time_ - 0.4) / 0.6, 0.0, 1.0);
    moment_.scale = 1 + (shrunk_ - 1) * smoothstep(shrink);
    // The plane banks into its turns, at most 0.6 rad, catching up within about 0.1 s.
    const double target = -0.6 * std::clamp(0.25 * omega, -1.0, 1.0);
    // Each full step closes 1/24 of the gap to the target bank; the cap at 1 rules out
    // overshooting it.
    moment_.bank += (target - moment_.bank) * std::min(1.0, h / 0.1);
    heading += omega * h;
    position += Vec2{std::cos(heading), std::sin(heading)} * d;

    // A flight that cannot leave the edges behind (a canvas narrower than its margins holds the plan up for
    // ever) still ends.
    if (!std::holds_alternative<Leaving>(stage_) && time_ > longestFlight) leave();
    // Tested after the time limit above, so a flight that runs out of time is gone in the same
    // step, even in full view.
    if (std::holds_alternative<Leaving>(stage_)) isGone_ = !inView(0) || time_ > longestFlight;
}

double PaperPlane::Pilot::turnRate(double v, double h) {
    const double heading = moment_.heading;
    const Vec2 position = moment_.position;
    if (const auto* flying = std::get_if<Flying>(&stage_)) {
        // While the edges steer, the progress through the current turn stands still, and the turn
        // resumes where it stopped.
        if (const std::optional<double> away = steerFromEdges(v)) return *away; // the plan waits
        const double d = v * h;
        bool complete = false;
        double omega = 0;
        if (const auto* round = std::get_if<Round>(&turns_[std::size_t(flying->turn)])) {
            // The angle of this step is arc length over radius, capped at what is left, so a turn
            // ends on its planned angle: with 0.01 rad left and a step worth 0.02, only 0.01 is
            // flown.
            const double w = std::min(std::abs(round->angle) - through_, d / round->radius);
            through_ += w;
            omega = round->angle < 0 ? -(w / h) : w / h;
            complete = through_ >= std::abs(round->angle) - 0.000000001;
        } else {
            through_ += d;
            complete = through_ >= std::get<Straight>(turns_[std::size_t(flying->turn)]).distance;
        }
        if (complete) {
            // Progress counts radians in a round turn and points in a straight, so it must restart
            // at zero. Replacing the stage may invalidate the pointer into it, which is not read
            // after that.
            through_ = 0;
            if (std::size_t(flying->turn) + 1 < turns_.size())
                stage_ = Flying{flying->turn + 1};
            else
                leave();
        }
        return omega;
    }
    if (const auto* following = std::get_if<Following>(&stage_)) {
        const double since = following->since;
        double omega = 0;
        if (!mouse_) {
            omega = steerFromEdges(v).value_or(0);
        } else {
            const double bearing = std::atan2(mouse_->y - position.y, mouse_->x - position.x);
            // Dividing the speed by 90 keeps the turning circle at a radius of 90 points or more,
            // whatever the speed. Edges are not minded while the pointer leads.
            omega = std::clamp(5 * towards(bearing, heading), -v / 90, v / 90);
        }
        if (time_ - since >= followTime) leave();
        return omega;
    }
    // Leaving: the plane speeds up and turns onto its exit heading.
    speed_ = speed_ * (1 + h);
    return std::clamp(5 * towards(leaving_, heading), -v / 130, v / 130);
}

std::optional<double> PaperPlane::Pilot::steerFromEdges(double v) const {
    const Vec2 p = moment_.position;
    const double heading = moment_.heading;
    // Half the drawn length plus 40 points: a plane drawn 150 long starts turning back 115 points
    // from an edge, and only if it is heading towards that edge.
    const double m = moment_.scale * length_ * 0.5 + 40;
    const double c = std::cos(heading);
    const double s = std::sin(heading);
    const bool outwards = (p.x < bounds_.minX() + m && c < 0) || (p.x > bounds_.maxX() - m && c > 0) ||
                          (p.y < bounds_.minY() + m && s < 0) || (p.y > bounds_.maxY() - m && s > 0);
    if (!outwards) return std::nullopt;
    const double bearing = std::atan2(bounds_.midY() - p.y, bounds_.midX() - p.x);
    return std::clamp(5 * towards(bearing, heading), -v / 70, v / 70);
}

void PaperPlane::Pilot::leave() {
    stage_ = Leaving{};
    const double c = std::cos(moment_.heading);
    // A plane within about 17° of vertical has no clear side, so it leaves by the nearer one;
    // otherwise it keeps the side it is heading for.
    const bool right = std::abs(c) > 0.3 ? c > 0 : moment_.position.x > bounds_.midX();
    // The plane climbs slightly as it leaves.
    leaving_ = right ? tilt_ : pi - tilt_;
}

bool PaperPlane::Pilot::inView(double slack) const {
    const Vec2 p = moment_.position;
    const double r = length_ * moment_.scale * 0.6 + slack;
    return bounds_.minX() <= p.x + r && bounds_.maxX() >= p.x - r && bounds_.minY() <= p.y + r &&
           bounds_.maxY() >= p.y - r;
}

} // namespace quillop
