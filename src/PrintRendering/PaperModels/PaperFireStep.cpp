/*
 * Moves the burning of a sheet forward in time and keeps its loose sparks and ash flying. The time
 * passed in is split into short steps; each advances the clock, lets cells that have just lit or
 * crumbled throw off particles at random, then moves the particles and drops those that have aged
 * out or left the picture. Once nothing is left to crumble or fly, the fire is out and later calls
 * change nothing.
 */
#include "PrintRendering/PaperModels/PaperFire.h"

#include <algorithm>
#include <cmath>

namespace quillop {

void PaperFire::advance(double dt) {
    if (isOut_) return;
    flicker_ = random_.next();
    // Steps of at most 1/120 keep the motion nearly independent of the frame rate: a dt of 0.02
    // becomes two full steps and one of about 0.0033. The threshold stops a rounding residue from
    // causing one more step.
    while (dt > 1e-9) {
        const double h = std::min(1.0 / 120, dt);
        dt -= h;
        step(h);
    }
    if (particles_.empty() && std::size_t(nextCrumbling_) >= byCrumbling_.size()) isOut_ = true;
}

void PaperFire::step(double h) {
    time_ += h;
    const float t = float(time_);
    const int cells = int(byLit_.size());

    // Only the cells whose time has come are visited, through the sorted lists and their cursors.
    while (nextLit_ < cells && t >= lit_[std::size_t(byLit_[std::size_t(nextLit_)])]) {
        const int cell = byLit_[std::size_t(nextLit_++)];
        if (random_.uniform(0, 1) < 0.025) spawn(cell, true);
    }
    while (nextCrumbling_ < cells && t >= crumbles_[std::size_t(byCrumbling_[std::size_t(nextCrumbling_)])]) {
        const int cell = byCrumbling_[std::size_t(nextCrumbling_++)];
        if (random_.uniform(0, 1) < 0.035) spawn(cell, false);
    }

    std::vector<Particle> survivors;
    survivors.reserve(particles_.size());
    for (Particle p : particles_) {
        const double age = p.age + h;
        if (p.life <= age) continue;
        // Sparks climb ever slower and sway fast; ash falls and sways slowly.
        const double vy = p.ember ? p.speed.y * (1 - 1.2 * h) : p.speed.y + 30 * block_ * h;
        const double frequency = p.ember ? 9 : 5;
        const double amplitude = p.ember ? 10 : 8;
        const double x = p.x + (std::sin(frequency * age + p.sway) * amplitude * block_ + p.speed.x) * h;
        const double y = p.y + vy * h;
        if (x < 0 || x >= width_ || y < 0 || y >= height_) continue;
        p.x = x;
        p.y = y;
        p.speed.y = vy;
        p.age = age;
        survivors.push_back(p);
    }
    particles_ = std::move(survivors);
}

void PaperFire::spawn(int cell, bool ember) {
    Particle p;
    const int c = cell % columns_;
    const int r = cell / columns_;
    p.x = sheet_.x + c * block_ + 0.5 * block_;
    p.y = sheet_.y + r * block_ + 0.5 * block_;
    if (ember) {
        p.speed.x = random_.closed(-15, 15) * block_;
        // y grows downward, so the negative speed sends a spark up.
        p.speed.y = -random_.closed(25, 60) * block_;
        p.life = random_.closed(0.5, 1.1);
    } else {
        p.speed.x = random_.closed(-6, 6) * block_;
        p.speed.y = -random_.closed(0, 12) * block_;
        p.life = random_.closed(0.7, 1.2);
    }
    p.sway = random_.closed(0, 6.28);
    p.ember = ember;
    particles_.push_back(p);
}

} // namespace quillop
