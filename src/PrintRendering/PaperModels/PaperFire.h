#pragma once

#include "PrintRendering/PaperModels/Noise.h"
#include "PrintRendering/PaperModels/PixelRect.h"
#include "PrintRendering/PaperModels/RgbaPicture.h"
#include "PrintRendering/PaperModels/Seeded.h"
#include "PrintRendering/PaperModels/Vector.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillop {

// A print that burns away. The picture is cut into square cells of `block` pixels; the plan fixes once when
// every cell catches fire and when it crumbles, then each step lights and crumbles the cells whose time has
// come, spawns sparks and ash, and `image` draws paper, flames and particles into the fire canvas. One seed
// fixes the whole burn, the frame-by-frame flicker included.
//
// The canvas has its origin top left, y downwards; the picture sits at `sheet` with 24 cells of margin left
// and right, 64 above for the flames and 70 below for the falling ash.
class PaperFire {
public:
    using Sheet = PixelRect;

    struct Particle {
        double x = 0;
        double y = 0;
        Vec2 speed;
        double age = 0;
        double life = 0;
        bool ember = false; // a rising spark; otherwise a flake of ash
        double sway = 0;
        bool operator==(const Particle&) const = default;
    };

    // Nothing for an empty picture, a block below 1, or a canvas above the picture size bound.
    static std::optional<PaperFire> make(const RgbaPicture& picture, int block, std::uint64_t seed);

    // Moves the fire on by dt seconds (the caller keeps dt ≤ 0.1) in steps of at most 1/120 s.
    void advance(double dt);
    // The fire canvas as it now is: the paper, then the flames, then the particles.
    RgbaPicture image() const;
    // The same drawn into `canvas`, whose memory serves again when it has the canvas's size (it is cleared
    // first): an animation draws every frame into the same few pictures.
    void image(RgbaPicture& canvas) const;

    int width() const { return width_; }
    int height() const { return height_; }
    const Sheet& sheet() const { return sheet_; }
    double time() const { return time_; }
    bool isOut() const { return isOut_; }
    int block() const { return block_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const std::vector<float>& lit() const { return lit_; }
    const std::vector<float>& crumbles() const { return crumbles_; }
    // Every cell index in ascending order of its time to light and to crumble (equal times by index).
    const std::vector<int>& byLit() const { return byLit_; }
    const std::vector<int>& byCrumbling() const { return byCrumbling_; }
    const std::vector<Particle>& particles() const { return particles_; }
    const Seeded& random() const { return random_; }
    std::uint64_t flicker() const { return flicker_; }
    // How many cells have caught fire and how many have crumbled so far.
    int litCount() const { return nextLit_; }
    int crumbledCount() const { return nextCrumbling_; }

    // The factor that stretches every ignition time: 2 up to 120 cell rows, growing to 3 at 420.
    static float spread(int rows);

private:
    PaperFire() = default;
    void plan();
    void step(double h);
    void spawn(int cell, bool ember);
    // Draws onto a transparent canvas of the fire's size.
    void draw(RgbaPicture& canvas) const;
    void drawPaper(RgbaPicture& canvas) const;
    void drawFlames(RgbaPicture& canvas) const;
    void drawParticles(RgbaPicture& canvas) const;

    int width_ = 0;
    int height_ = 0;
    Sheet sheet_;
    double time_ = 0;
    bool isOut_ = false;
    int block_ = 1;
    RgbaPicture pixels_;
    std::vector<float> lit_;
    std::vector<float> crumbles_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<float> rowLit_;
    std::vector<float> rowGone_;
    std::vector<int> byLit_;
    std::vector<int> byCrumbling_;
    int nextLit_ = 0;
    int nextCrumbling_ = 0;
    std::vector<Particle> particles_;
    Seeded random_{0};
    std::uint64_t flicker_ = 0;
};

} // namespace quillop
