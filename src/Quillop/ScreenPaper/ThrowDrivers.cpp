#include "Quillop/ScreenPaper/ThrowDrivers.h"

#include "Quillop/Throwaway/BurningPaper.h"
#include "Quillop/Throwaway/Shredder.h"

namespace quillop {

ThrowDrivers ThrowDrivers::standard() {
    ThrowDrivers drivers;
    drivers.fire = [](const Sheet& s, Done done, RandomSource& random) -> Running {
        return BurningPaper::start(s.canvas, s.picture, s.frame, s.scale, s.stub, std::move(done), random);
    };
    drivers.plane = [](const Sheet&, Vec2, Done, RandomSource&) -> Running { return nullptr; };
    drivers.toss = [](const Sheet&, double, Done, RandomSource&) -> Running { return nullptr; };
    drivers.shred = [](const Shred& s, Done done, RandomSource& random) {
        shredPaper(s.sheet, s.strips, s.wholeStrip, s.canvas, s.gap, std::move(done), s.frame, s.length, s.edge, s.fall,
                   s.scale, random);
    };
    return drivers;
}

} // namespace quillop
