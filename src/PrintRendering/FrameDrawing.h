#pragma once

#include "Paint/Bitmap.h"
#include "Paint/Painter.h"
#include "Paint/Rect.h"
#include "PrintRendering/FrameStyle.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace quillop {

// One frame being drawn: a canvas as large as the picture plus the style's margins, with the picture in its
// window. The frame is drawn around the picture as the picture itself stands; `turned` only tells the film
// strip that the result will be turned by an odd number of quarter turns.
class Framing {
public:
    // The picture with the style drawn around it; `none` gives the very picture back.
    static Bitmap frame(const Bitmap& picture, bool turned, FrameStyle style);

    Painter p;
    Rect window;
    bool turned;
    Bitmap picture;

private:
    Framing(const Bitmap& picture, bool turned, const FrameMargins& margins);

    std::int64_t W() const { return p.target.width(); }
    std::int64_t H() const { return p.target.height(); }
    void black() { p.pattern = Pattern::black(); }
    void white() { p.pattern = Pattern::white(); }

    void draw(FrameStyle style);
    void drawRounded();
    void drawPolaroid();
    void drawFilm();
    void drawStamp();
    void drawDeckle();
    void drawLace();
    void drawOval();
    void drawOrnate();

    // Copying the picture into the window, whole or only where a test on the dot's centre allows.
    void copyPicture();
    void copyPictureWhere(const std::function<bool(double cx, double cy)>& keep);
    void copyPictureWithRoundedCorners(double radius);
    void copyPictureInsideOval();

    // A filled circle of diameter d whose bounding square is centred at (x, y).
    void disc(std::int64_t d, double x, double y);

    // One side of the canvas: its length and where a point so far along it and so far in from it lies.
    struct Edge {
        double length;
        std::function<std::pair<double, double>(double along, double across)> map;
    };
    std::vector<Edge> edges() const;

    // The scallops of a rectangle: how many fit on each side and the centres around it.
    struct Scallops {
        std::int64_t nh, nv;
        double hs, vs;
    };
    static Scallops scallops(const Rect& r, double spacing);
    static std::vector<std::pair<double, double>> scallopCentres(const Rect& r, double spacing);

    // The edge masks of the scalloped and perforated borders: dots at least `band` from every edge are
    // inside; a nearer dot is inside when `inside` says so of its centre.
    std::vector<std::uint8_t> edgeMask(std::int64_t band, const std::function<bool(double, double)>& inside) const;
    // Plots every inside dot within `reach` of an edge that has a dot outside the canvas or the mask within
    // `pen` dots in both directions: the shape's outline, pen dots thick, on its inner side.
    void outlineMask(const std::vector<std::uint8_t>& mask, std::int64_t pen, std::int64_t reach);
    void scallopedEdge(std::int64_t pen, std::int64_t band, const Rect& r, double spacing, double radiusSquared);
    void perforatedEdge();
    void dashedRect(const Rect& r, std::int64_t dash);

    void edgeOrnaments(const Edge& edge);
    void cornerRosette(std::int64_t x, std::int64_t y);
};

// Positions from a to b with spacing s, centred in the run: none when fewer than one spacing fits.
std::vector<double> evenlySpaced(double a, double b, double s);

} // namespace quillop
