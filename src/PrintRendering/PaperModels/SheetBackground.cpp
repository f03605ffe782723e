/*
 * Paints a torn sheet and its shadow into one premultiplied picture. The outline is filled once as
 * an anti-aliased coverage mask, which serves twice: shifted and blurred it becomes the shadow,
 * and unshifted it weighs the paper colour laid over that shadow.
 */
#include "PrintRendering/PaperModels/SheetBackground.h"

#include "PrintRendering/PaperModels/AlphaBlur.h"
#include "PrintRendering/PaperModels/PaperPicture.h"
#include "PrintRendering/PaperModels/PaperStrip.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdlib>

namespace quillop::PaperPicture {

namespace {

// The outline of the sheet in sheet pixels (y downward) for a sheet `height` pixels tall: the zig-zag top
// edge from left to right, down to the bottom edge, the bottom edge back from right to left.
QPainterPath outline(int sheetDots, int scale, int height) {
    std::vector<int> vertices;
    // A vertex every 6 dots, then one at the exact width, so a width that is no multiple of 6 ends
    // in a shorter edge: 380 gives …, 372, 378, 380.
    for (int u = 0; u < sheetDots; u += 6) vertices.push_back(u);
    vertices.push_back(sheetDots);
    const double s = scale;
    // Depth of the edge in dots, swinging between 6 and 0: u = 0 gives 6, u = 6 gives 0, u = 12
    // gives 6 again.
    auto tooth = [](int u) { return std::abs(u % 12 - 6); };
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const QPointF p((margin + vertices[i]) * s, (margin + tooth(vertices[i])) * s);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    // The same depths measured up from the bottom, walked backwards so that the path runs round
    // the sheet without crossing itself.
    for (auto it = vertices.rbegin(); it != vertices.rend(); ++it)
        path.lineTo((margin + *it) * s, height - (margin + tooth(*it)) * s);
    path.closeSubpath();
    return path;
}

} // namespace

RgbaPicture sheetBackground(int sheetDots, int scale, int width, int height, int dx, int dy) {
    QImage coverage(width, height, QImage::Format_Alpha8);
    // A new QImage holds uninitialised bytes, and the fill below touches only the outline.
    coverage.fill(0);
    {
        // The painter ends with this block, so drawing is finished before the mask is read.
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(outline(sheetDots, scale, height), Qt::black);
    }
    AlphaMask shadow(width, height);
    for (int y = 0; y < height; ++y) {
        // Each shadow pixel looks back to the coverage pixel it was shifted from; one whose origin
        // lies outside the picture is skipped.
        const int from = y - dy;
        if (from < 0 || from >= height) continue;
        const uchar* line = coverage.constScanLine(from);
        for (int x = 0; x < width; ++x) {
            const int fx = x - dx;
            if (fx >= 0 && fx < width) shadow.at(x, y) = line[fx];
        }
    }
    blur(shadow, 3.0 * scale);

    RgbaPicture out(width, height);
    for (int y = 0; y < height; ++y) {
        const uchar* line = coverage.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const double c = line[x] / 255.0;
            const double b = 0.3 * shadow.at(x, y) / 255.0;
            // Pixels with neither paper nor shadow keep the transparent zeros they were created
            // with.
            if (c == 0 && b == 0) continue;
            std::uint8_t* p = out.pixels().data() + out.offset(x, y);
            p[0] = std::uint8_t(std::lround(PaperStrip::paper[0] * c));
            p[1] = std::uint8_t(std::lround(PaperStrip::paper[1] * c));
            p[2] = std::uint8_t(std::lround(PaperStrip::paper[2] * c));
            // Paper over a black shadow: black adds nothing to the premultiplied colours, only to
            // alpha, where the paper hides its share. With c = 0.5 and b = 0.3, alpha is 0.5 + 0.3
            // × 0.5 = 0.65, stored as 166.
            p[3] = std::uint8_t(std::lround(255 * (c + b * (1 - c))));
        }
    }
    return out;
}

} // namespace quillop::PaperPicture
