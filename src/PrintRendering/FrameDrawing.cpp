// Framing a picture: the canvas, the copies of the picture into it, and the plainer styles.
#include "PrintRendering/FrameDrawing.h"

#include "Paint/RoundHalfUp.h"

#include <algorithm>
#include <cmath>

namespace quillop {

// The whole spacings that fit decide the count, and what is left over is split between both ends.
// From 0 to 100 with spacing 32, n is 3 and first is (100 - 64) / 2 = 18, giving 18, 50 and 82.
std::vector<double> evenlySpaced(double a, double b, double s) {
    const double n = std::floor((b - a) / s);
    std::vector<double> positions;
    if (!(n > 0)) return positions;
    const double first = a + (b - a - (n - 1) * s) / 2;
    for (std::int64_t i = 0; i < std::int64_t(n); ++i) positions.push_back(first + double(i) * s);
    return positions;
}

// The window is in canvas coordinates, with right and bottom one past the picture's last dot.
// Members are initialised in the order of their declaration, picture last, so the sizes must come
// from the parameter and not from the member.
Framing::Framing(const Bitmap& source, bool isTurned, const FrameMargins& m)
    : p(Bitmap(m.left + source.width() + m.right, m.top + source.height() + m.bottom)), window{m.left, m.top,
                                                                                               m.left + source.width(),
                                                                                               m.top + source.height()},
      turned(isTurned), picture(source) {}

Bitmap Framing::frame(const Bitmap& picture, bool turned, FrameStyle style) {
    if (style == FrameStyle::none) return picture;
    Framing framing(picture, turned, margins(style, turned));
    framing.draw(style);
    return framing.p.target;
}

void Framing::draw(FrameStyle style) {
    switch (style) {
    case FrameStyle::none:
        break;
    case FrameStyle::line:
        copyPicture();
        p.frameRect({0, 0, W(), H()}, 2);
        break;
    case FrameStyle::double_:
        copyPicture();
        p.frameRect({0, 0, W(), H()}, 1);
        p.frameRect({4, 4, W() - 4, H() - 4}, 3);
        break;
    case FrameStyle::rounded:
        drawRounded();
        break;
    case FrameStyle::polaroid:
        drawPolaroid();
        break;
    case FrameStyle::film:
        drawFilm();
        break;
    case FrameStyle::stamp:
        drawStamp();
        break;
    case FrameStyle::deckle:
        drawDeckle();
        break;
    case FrameStyle::lace:
        drawLace();
        break;
    case FrameStyle::oval:
        drawOval();
        break;
    case FrameStyle::ornate:
        drawOrnate();
        break;
    }
}

void Framing::copyPicture() {
    copyPictureWhere([](double, double) { return true; });
}

// The test receives canvas coordinates of the dot's centre, not picture coordinates. A dot that
// passes overwrites the canvas with white as well as with black, whatever the painter's pattern
// is; a dot that fails leaves the background showing.
void Framing::copyPictureWhere(const std::function<bool(double, double)>& keep) {
    auto& canvas = p.target.mutableBits();
    for (std::int64_t y = 0; y < picture.height(); ++y) {
        for (std::int64_t x = 0; x < picture.width(); ++x) {
            const std::int64_t cx = window.left + x, cy = window.top + y;
            if (!keep(double(cx) + 0.5, double(cy) + 0.5)) continue;
            canvas[std::size_t(cy * W() + cx)] = picture.dot(x, y) != 0 ? 1 : 0;
        }
    }
}

void Framing::copyPictureWithRoundedCorners(double r) {
    // Outside the corner arcs the canvas keeps what it had.
    copyPictureWhere([&](double cx, double cy) {
        // How far the dot lies beyond the window shrunk by r on each side, or 0 within it. Along a
        // straight side only one of dx and dy is above 0 and stays below r, so just the corners
        // lose dots. With r = 6 the top row has dy = 5.5: its fourth dot has dx = 2.5 and is
        // dropped (36.5 > 36), its fifth has 1.5 and is kept (32.5).
        const double dx = std::max({double(window.left) + r - cx, cx - (double(window.right) - r), 0.0});
        const double dy = std::max({double(window.top) + r - cy, cy - (double(window.bottom) - r), 0.0});
        return dx * dx + dy * dy <= r * r;
    });
}

void Framing::copyPictureInsideOval() {
    const double mx = double(window.left + window.right) / 2, my = double(window.top + window.bottom) / 2;
    const double rx = double(window.width()) / 2, ry = double(window.height()) / 2;
    copyPictureWhere([&](double cx, double cy) {
        // Scaled by the half axes, the oval that touches all four window sides becomes the unit
        // circle.
        const double u = (cx - mx) / rx, v = (cy - my) / ry;
        return u * u + v * v <= 1;
    });
}

void Framing::disc(std::int64_t d, double x, double y) {
    // Only the left and top are rounded and d is added afterwards, so the size never varies with
    // the position: d = 5 at x = 10.2 gives 8 to 13.
    const std::int64_t left = roundHalfUp(x - double(d) / 2), top = roundHalfUp(y - double(d) / 2);
    p.fillOval({left, top, left + d, top + d});
}

// The order is top, bottom, left, right. `along` runs rightwards or downwards on every side rather
// than around the canvas. The maps capture the sizes by value, so they stay valid after this call.
std::vector<Framing::Edge> Framing::edges() const {
    const double w = double(W()), h = double(H());
    return {
        {w,
         [](double along, double across) {
             return std::pair{along, across};
         }},
        {w,
         [h](double along, double across) {
             return std::pair{along, h - across};
         }},
        {h,
         [](double along, double across) {
             return std::pair{across, along};
         }},
        {h,
         [w](double along, double across) {
             return std::pair{w - across, along};
         }},
    };
}

void Framing::drawRounded() {
    p.fillRoundRect({3, 3, W(), H()}, 32); // the shadow
    // The card is shifted against the shadow by 3 dots, so this white fill leaves the shadow
    // visible only at the right and bottom. The outline has to follow the fill, which would
    // otherwise cover it.
    white();
    p.fillRoundRect({0, 0, W() - 3, H() - 3}, 32);
    black();
    p.frameRoundRect({0, 0, W() - 3, H() - 3}, 32, 2);
    copyPictureWithRoundedCorners(6);
}

void Framing::drawPolaroid() {
    for (std::int64_t row = 2; row < H(); ++row) p.span(row, 2, W()); // the shadow
    white();
    for (std::int64_t row = 0; row < H() - 2; ++row) p.span(row, 0, W() - 2); // the card
    black();
    p.frameRect({0, 0, W() - 2, H() - 2}, 1);
    copyPicture();
}

void Framing::drawFilm() {
    for (std::int64_t row = 0; row < H(); ++row) p.span(row, 0, W());
    white();
    // The sprocket holes run along the sides that end up at the paper's edges.
    const double length = double(turned ? W() : H());
    for (double position : evenlySpaced(0, length, 32)) {
        // Each hole is 18 dots long and centred on its position. A side of 320 gives positions 16,
        // 48 and so on, hence holes 7 to 25 and 39 to 57 with 14 dots of film between them.
        const std::int64_t f = roundHalfUp(position - 9), g = f + 18;
        if (turned) {
            p.fillRoundRect({f, 11, g, 25}, 6);
            p.fillRoundRect({f, H() - 25, g, H() - 11}, 6);
        } else {
            p.fillRoundRect({11, f, 25, g}, 6);
            p.fillRoundRect({W() - 25, f, W() - 11, g}, 6);
        }
    }
    black();
    // Copied last, so that the film already laid down shows through at the picture's rounded
    // corners.
    copyPictureWithRoundedCorners(3);
}

} // namespace quillop
