/*
 * Draws the burn as it stands into an RGBA canvas in three layers: paper, then flames, then
 * particles. The paper layer turns each cell's age since ignition into a look, from untouched
 * through scorched, glowing and charred to gone. The flames rise from the topmost burning cell of
 * each column, and the particles fade with their age. All of it is const and takes its flicker
 * from hashes of flicker_ instead of drawing from random_, so painting never changes the course of
 * the fire. Canvas pixels hold colour already multiplied by alpha.
 */
#include "PrintRendering/PaperModels/PaperFire.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "PrintRendering/PaperModels/Rounding.h"

namespace quillop {

namespace {

// Components run on the 0…255 scale and are not multiplied by any opacity; they become bytes only
// through byte().
struct Colour {
    float r = 0;
    float g = 0;
    float b = 0;
};

// The fire from white-hot to dull red.
constexpr std::array<Colour, 4> rampStops{{{255, 236, 150}, {255, 160, 40}, {215, 70, 20}, {120, 30, 18}}};

// Runs through the four stops in three equal spans. With x = 0.5, s is 1.5, halfway between stops
// 1 and 2: (235, 115, 30) at brightness 1.
Colour ramp(float x, float brightness) {
    // The cap at 0.999 keeps s below 3, so k is at most 2 and stop k + 1 still exists.
    const float s = x <= 0 ? 0.0f : std::min(x, 0.999f) * 3;
    const int k = int(std::floor(s));
    const Colour a = rampStops[std::size_t(k)];
    const Colour b = rampStops[std::size_t(k) + 1];
    const float f = s - float(k);
    Colour c{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
    c.r = std::min(c.r * brightness, 255.0f);
    c.g = std::min(c.g * brightness, 255.0f);
    // Blue needs no cap here: its highest stop is 150, and byte() limits it in the end.
    c.b = c.b * brightness;
    return c;
}

// A colour component as a byte: limited to 0…255, then its integer part.
std::uint8_t byte(float v) {
    // The limit must come before the cast, since converting a float outside the byte's range is
    // undefined.
    return std::uint8_t(std::clamp(v, 0.0f, 255.0f));
}

// Lays a colour with opacity o over the square of block × block pixels at (x, y), clipped to the canvas.
void blendSquare(RgbaPicture& canvas, int x, int y, int block, Colour colour, float o) {
    // A square wholly off the canvas leaves an empty range, so callers need not check positions.
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + block, canvas.width());
    const int y1 = std::min(y + block, canvas.height());
    const float keep = 1 - o;
    std::uint8_t* px = canvas.pixels().data();
    for (int py = y0; py < y1; ++py)
        for (int pxX = x0; pxX < x1; ++pxX) {
            std::uint8_t* p = px + canvas.offset(pxX, py);
            // Source-over on premultiplied colour: red 255 at o = 0.95 over char of red 34 gives
            // 243.95, stored as 243.
            p[0] = byte(float(p[0]) * keep + colour.r * o);
            p[1] = byte(float(p[1]) * keep + colour.g * o);
            p[2] = byte(float(p[2]) * keep + colour.b * o);
            p[3] = byte(float(p[3]) * keep + 255 * o);
        }
}

Colour mix(Colour c, Colour towards, float weight) {
    return {c.r + (towards.r - c.r) * weight, c.g + (towards.g - c.g) * weight, c.b + (towards.b - c.b) * weight};
}

} // namespace

RgbaPicture PaperFire::image() const {
    RgbaPicture canvas(width_, height_);
    draw(canvas);
    return canvas;
}

void PaperFire::image(RgbaPicture& canvas) const {
    // Both branches must hand draw() a transparent canvas: the paper pass skips holes without
    // writing them, so an old frame would show through.
    if (canvas.width() == width_ && canvas.height() == height_)
        std::fill(canvas.pixels().begin(), canvas.pixels().end(), std::uint8_t(0));
    else
        canvas = RgbaPicture(width_, height_);
    draw(canvas);
}

// The order matters: the paper pass overwrites pixels, while the other two blend over what is
// already there.
void PaperFire::draw(RgbaPicture& canvas) const {
    drawPaper(canvas);
    drawFlames(canvas);
    drawParticles(canvas);
}

void PaperFire::drawPaper(RgbaPicture& canvas) const {
    const float t = float(time_);
    const int w = pixels_.width();
    const int h = pixels_.height();
    const std::uint8_t* source = pixels_.pixels().data();
    std::uint8_t* target = canvas.pixels().data();
    for (int r = 0; r < rows_; ++r) {
        const int top = r * block_;
        // The last row and column of cells may be cut short: a picture 10 pixels high with blocks
        // of 4 has a third row covering 8 to 10.
        const int bottom = std::min(h, top + block_);
        // Rows the fire has yet to reach are copied whole; rows that have crumbled are left out.
        if (t < rowLit_[std::size_t(r)] - 0.2f) {
            for (int y = top; y < bottom; ++y)
                std::memcpy(target + canvas.offset(sheet_.x, sheet_.y + y), source + pixels_.offset(0, y),
                            std::size_t(w) * 4);
            continue;
        }
        if (t >= rowGone_[std::size_t(r)]) continue;

        for (int c = 0; c < columns_; ++c) {
            const std::size_t cell = std::size_t(r) * std::size_t(columns_) + std::size_t(c);
            if (t >= crumbles_[cell]) continue;
            const int left = c * block_;
            const int right = std::min(w, left + block_);
            // Seconds since the cell caught fire; negative while the front is still on its way.
            const float v = t - lit_[cell];
            if (v < -0.2f) {
                for (int y = top; y < bottom; ++y)
                    std::memcpy(target + canvas.offset(sheet_.x + left, sheet_.y + y), source + pixels_.offset(left, y),
                                std::size_t(right - left) * 4);
                continue;
            }
            if (v < 0) {
                // Scorching ahead of the front: the paper browns, then darkens.
                const float s = (v + 0.2f) / 0.2f;
                // Browning reaches its full 0.8 at s = 0.6, and only then does darkening begin. At
                // v = −0.1, s is 0.5, so brown is 0.67 and dark 0; at v = −0.04, s is 0.8, so
                // brown is 0.8 and dark 0.5.
                const float brown = std::min(1.0f, s / 0.6f) * 0.8f;
                const float dark = std::max(0.0f, (s - 0.6f) / 0.4f);
                for (int y = top; y < bottom; ++y)
                    for (int x = left; x < right; ++x) {
                        const std::uint8_t* from = source + pixels_.offset(x, y);
                        // Skipping clear pixels also avoids dividing by a zero alpha below.
                        if (from[3] == 0) continue;
                        const float a = float(from[3]) / 255;
                        // The stored colour is divided by alpha before mixing and multiplied back
                        // after, so translucent edges keep their own alpha.
                        Colour colour{float(from[0]) / a, float(from[1]) / a, float(from[2]) / a};
                        colour = mix(mix(colour, {150, 105, 60}, brown), {45, 36, 30}, dark);
                        std::uint8_t* to = target + canvas.offset(sheet_.x + x, sheet_.y + y);
                        to[0] = byte(colour.r * a);
                        to[1] = byte(colour.g * a);
                        to[2] = byte(colour.b * a);
                        to[3] = from[3];
                    }
                continue;
            }
            // Depends only on the cell and flicker_, so drawing the same state twice gives the
            // same glow.
            const float q = unit24((std::uint64_t(cell) * goldenGamma) ^ flicker_);
            Colour colour;
            if (v < 0.12f)
                colour = ramp(v / 0.12f, 0.85f + 0.3f * q); // glowing
            else if (q > 0.93f && v < 0.32f)
                colour = {230, 90, 25}; // a live ember in the char, re-decided every frame
            else
                colour = {34, 30, 28};
            // Opaque paper (a = 1) takes the colour itself: work that out once for the cell.
            const std::uint8_t opaque[4] = {byte(colour.r), byte(colour.g), byte(colour.b), 255};
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) {
                    const std::uint8_t alpha = source[pixels_.offset(x, y) + 3];
                    if (alpha == 0) continue;
                    std::uint8_t* to = target + canvas.offset(sheet_.x + x, sheet_.y + y);
                    if (alpha == 255) {
                        std::memcpy(to, opaque, 4);
                        continue;
                    }
                    // From ignition on the print's colours no longer count, only its alpha: char
                    // red 34 at alpha 128 is stored as 17.
                    const float a = float(alpha) / 255;
                    to[0] = byte(colour.r * a);
                    to[1] = byte(colour.g * a);
                    to[2] = byte(colour.b * a);
                    to[3] = alpha;
                }
        }
    }
}

void PaperFire::drawFlames(RgbaPicture& canvas) const {
    if (columns_ == 0) return;
    const float t = float(time_);
    // The front of each column: its topmost cell that burns now.
    std::vector<int> front(std::size_t(columns_), -1);
    // Rows are scanned from the top, so a column's first hit is its front; the scan ends once
    // every column has one.
    int found = 0;
    for (int r = 0; r < rows_ && found < columns_; ++r) {
        // A row that has not caught fire, or has crumbled away (every cell past lit + 0.22), has no front.
        if (t < rowLit_[std::size_t(r)] || t >= rowGone_[std::size_t(r)]) continue;
        for (int c = 0; c < columns_; ++c) {
            if (front[std::size_t(c)] >= 0) continue;
            const float v = t - lit_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)];
            // 0.22 is the fixed part of the delay that plan() puts between lighting and crumbling.
            if (v >= 0 && v < 0.22f) {
                front[std::size_t(c)] = r;
                ++found;
            }
        }
    }
    if (found == 0) return;

    const Noise tongues{7};
    // Six extra columns on each side borrow the front of the nearest edge column.
    for (int i = -6; i <= columns_ + 5; ++i) {
        const int c = std::clamp(i, 0, columns_ - 1);
        const int base = front[std::size_t(c)];
        if (base < 0) continue;
        // Beyond the sides the flames shrink and lean outwards.
        const int d = i < 0 ? -i : i >= columns_ ? i - columns_ + 1 : 0;
        const double flicker = 3.0 * double(unit24((std::uint64_t(i + 1000000) * goldenGamma) ^ flicker_));
        // In cells. With flicker 1.5 and noise 0.5 the sum is 8; at d = 3 it shrinks by 4/7 to 4,
        // at d = 6 to 1.
        const int height = int((flicker + 7 * tongues.value(i / 2.5, time_ * 7) + 3) * (1 - d / 7.0));
        if (height <= 0) continue;
        const double sway = std::sin(i * 0.45 + time_ * 5);
        const double lean = i < 0 ? -1 : 1;
        for (int j = 0; j < height; ++j) {
            const float w = float(j) / float(height);
            // Both terms grow with j, so the root stays put while the tip moves. On the right
            // side, j = 5, sway 1 and d = 2 shift by 1.5 + 1.5 = 3 cells.
            const int shift = int(roundHalfAwayFromZero(j * 0.3 * sway + lean * d * j * 0.15));
            blendSquare(canvas, sheet_.x + (i + shift) * block_, sheet_.y + (base - 1 - j) * block_, block_,
                        ramp(w * 0.9f, 1), 0.95f - 0.5f * w);
        }
    }
}

void PaperFire::drawParticles(RgbaPicture& canvas) const {
    for (const Particle& p : particles_) {
        const float m = float(p.age / p.life);
        // Snaps to the cell grid, which the sheet's origin also lies on: with blocks of 4, x =
        // 30.7 becomes 28.
        const int x = int(p.x) / block_ * block_;
        const int y = int(p.y) / block_ * block_;
        if (p.ember) {
            const float o = 1 - m * m;
            // A particle at or past its life has no opacity left and is skipped.
            if (o <= 0) continue;
            // The sway serves as the spark's hash key, so sparks with different keys flicker
            // apart.
            const auto k = std::uint64_t(int(p.sway * 1000));
            blendSquare(canvas, x, y, block_,
                        ramp(0.8f * m + 0.2f, 0.85f + 0.3f * unit24((k * goldenGamma) ^ flicker_)), o);
        } else {
            // Ash starts at 0.9 opacity and pales as it fades: halfway through its life the
            // opacity is 0.675 and the grey 75.
            const float o = (1 - m * m) * 0.9f;
            if (o <= 0) continue;
            const float g = 70 * m + 40;
            blendSquare(canvas, x, y, block_, {g, 0.97f * g, 0.94f * g}, o);
        }
    }
}

} // namespace quillop
