#pragma once

#include "BoothTesting.h"
#include "PrintRendering/Photobooth/Photobooth.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace quillop::test {

// A synthetic camera shot: a room with a window and shelves, a person (head and shoulders) with a soft-edged
// mask, and the person's face. `centre` moves the person across the frame.
inline BoothShot syntheticShot(double centre, int variant, std::optional<Photobooth::Background> scene = std::nullopt,
                               bool secondPerson = false) {
    const int w = Photobooth::width, h = Photobooth::height;
    std::vector<std::uint8_t> greys(std::size_t(w * h)), mask(std::size_t(w * h));
    std::vector<BoothFace> faces;
    struct Person {
        double cx;
        double scale;
    };
    std::vector<Person> people{{centre, 1.0}};
    if (secondPerson) people.push_back({centre > 192 ? centre - 150 : centre + 150, 0.8});
    for (const Person& p : people) faces.push_back(levelFace(p.cx, 118 + (1 - p.scale) * 60, 40 * p.scale));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The room: a light wall darkening downwards, a bright window, a dark shelf.
            double g = 215 - 0.25 * y;
            if (x > 280 && x < 360 && y > 30 && y < 130) g = 245;
            if (y > 200 && y < 212) g = 70;
            double person = 0;
            double tone = g;
            for (const Person& p : people) {
                const double top = 60 + (1 - p.scale) * 60;
                const double hx = (x - p.cx) / (46 * p.scale), hy = (y - (top + 60 * p.scale)) / (58 * p.scale);
                const double bx = (x - p.cx) / (120 * p.scale), by = (y - (top + 230 * p.scale)) / (105 * p.scale);
                const double head = 1 - std::sqrt(hx * hx + hy * hy);
                const double body = 1 - std::sqrt(bx * bx + by * by);
                const double inside = std::max(head, body);
                const double m = std::clamp(inside * 40 + 0.5, 0.0, 1.0);
                if (m > 0) {
                    // Skin lighter than clothes, with a little shading across.
                    const double own = head > body ? 190 - 30 * hx : 80 + 20 * bx;
                    tone = tone * (1 - m) + own * m;
                    person = std::max(person, m);
                }
            }
            greys[std::size_t(y * w + x)] = std::uint8_t(std::clamp(tone, 0.0, 255.0));
            mask[std::size_t(y * w + x)] = std::uint8_t(std::lround(255 * person));
        }
    return BoothShot(Raster(w, h, std::move(greys)), std::move(mask), std::move(faces), variant, scene);
}

} // namespace quillop::test
