#pragma once

#include "PrintRendering/PaperModels/CanvasRect.h"
#include "PrintRendering/PaperModels/PaperPlane.h"
#include "PrintRendering/PaperModels/RandomSource.h"
#include "PrintRendering/PaperModels/Vector.h"

#include <optional>
#include <variant>
#include <vector>

namespace quillop {

// The flight of the folded plane: thrown from where it was folded, it flies a small random plan of straight
// legs and turns, keeps away from the canvas's edges, chases the pointer once for a while when the user moves
// it far from where the print was thrown away, and finally flies off one side. Canvas points, y upwards;
// headings in radians counter-clockwise from +x.
class PaperPlane::Pilot {
public:
    struct Moment {
        Vec2 position;
        double heading = 0;
        double bank = 0;  // roll about the plane's own length
        double scale = 1; // factor on the folded plane's size
        bool operator==(const Moment&) const = default;
    };

    struct Flying {
        int turn = 0;
        bool operator==(const Flying&) const = default;
    };
    struct Following {
        double since = 0;
        bool operator==(const Following&) const = default;
    };
    struct Held {
        bool operator==(const Held&) const = default;
    };
    struct Leaving {
        bool operator==(const Leaving&) const = default;
    };
    using Stage = std::variant<Flying, Following, Held, Leaving>;

    struct Straight {
        double distance = 0;
        bool operator==(const Straight&) const = default;
    };
    struct Round {
        double angle = 0; // signed: positive turns counter-clockwise
        double radius = 0;
        bool operator==(const Round&) const = default;
    };
    using Turn = std::variant<Straight, Round>;

    static constexpr double followTime = 5;
    static constexpr double followReach = 0.5;
    // However the flight goes, the plane is gone after this much flight time.
    static constexpr double longestFlight = 30;

    Pilot(const PaperPlane& plane, Vec2 start, Vec2 thrownFrom, CanvasRect bounds, RandomSource& random);
    // The same with the operating system's random source.
    Pilot(const PaperPlane& plane, Vec2 start, Vec2 thrownFrom, CanvasRect bounds);

    // Moves the flight on by dt seconds in steps of at most 1/240 s; the pointer counts only inside the bounds.
    void advance(std::optional<Vec2> pointer, double dt);

    double time() const { return time_; }
    const Moment& moment() const { return moment_; }
    const Stage& stage() const { return stage_; }
    bool isGone() const { return isGone_; }
    const std::vector<Turn>& turns() const { return turns_; }
    double speed() const { return speed_; }
    double shrunk() const { return shrunk_; }
    double tilt() const { return tilt_; }
    double leaving() const { return leaving_; }
    bool followed() const { return followed_; }
    std::optional<Vec2> mouse() const { return mouse_; }

private:
    void step(double h);
    double turnRate(double v, double h);
    std::optional<double> steerFromEdges(double v) const;
    void leave();
    bool inView(double slack) const;

    double time_ = 0;
    Moment moment_;
    Stage stage_ = Held{};
    bool isGone_ = false;
    Vec2 start_;
    Vec2 thrownFrom_;
    CanvasRect bounds_;
    std::vector<Turn> turns_;
    double length_ = 0;
    double shrunk_ = 1;
    double tilt_ = 0;
    double through_ = 0;
    double speed_ = 0;
    std::optional<Vec2> mouse_;
    bool followed_ = false;
    double leaving_ = 0;
};

} // namespace quillop
