/*
 * Ties each kind of throw to the animation that performs it, through closures that unpack the
 * caller's bundle into that animation's arguments. They capture nothing, so the table can be
 * copied and kept freely.
 */
#include "Quillop/ScreenPaper/ThrowDrivers.h"

#include "Quillop/Throwaway/BurningPaper.h"
#include "Quillop/Throwaway/Shredder.h"
#include "Quillop/Throwaway/ThrownPlane.h"
#include "Quillop/Throwaway/TossedBall.h"

namespace quillop {

ThrowDrivers ThrowDrivers::standard() {
    ThrowDrivers drivers;
    // The stated return type erases the animation's own type; a `shared_ptr<void>` still destroys
    // the object with its original deleter.
    drivers.fire = [](const Sheet& s, Done done, RandomSource& random) -> Running {
        return BurningPaper::start(s.canvas, s.picture, s.frame, s.scale, s.stub, std::move(done), random);
    };
    drivers.plane = [](const Sheet& s, Vec2 thrownFrom, Done done, RandomSource& random) -> Running {
        return ThrownPlane::start(s.canvas, s.picture, s.frame, thrownFrom, s.scale, s.stub, std::move(done), random);
    };
    drivers.toss = [](const Sheet& s, double floor, Done done, RandomSource& random) -> Running {
        return TossedBall::start(s.canvas, s.picture, s.frame, floor, s.scale, s.stub, std::move(done), random);
    };
    drivers.shred = [](const Shred& s, Done done, RandomSource& random) {
        // Several neighbouring arguments are plain doubles, so a swapped pair would still compile.
        shredPaper(s.sheet, s.strips, s.wholeStrip, s.canvas, s.gap, std::move(done), s.frame, s.length, s.edge, s.fall,
                   s.scale, random);
    };
    return drivers;
}

} // namespace quillop
