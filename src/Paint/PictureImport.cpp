/*
 * Turns a picture into black and white dots for a paint document. The encoded form is decoded
 * first and handed to the QImage form, which picks a scale, draws the picture onto a white canvas
 * and reduces each pixel to a grey value. pictureDots then decides ink or paper for each dot.
 * Failures to decode or allocate come back as an empty optional.
 */
#include "Paint/PictureImport.h"

#include "Paint/RoundHalfUp.h"
#include "Paint/Tool.h"
#include "Runtime/Contract.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace quillop {

namespace {

constexpr std::array<std::int64_t, 4> importScales{4, 3, 2, 1};
// Strictly below is ink, so a grey of exactly 128 becomes paper.
constexpr float inkBelow = 128;
// Values strictly between these are midtones, which a plain threshold would lose.
constexpr float darkest = 32;
constexpr float lightest = 223;

// The rows of a picture drawn h rows high that fall within the first `rows` rows, and how many rows of the
// picture those take: only that part is ever scaled.
QImage scaledPart(const QImage& image, std::int64_t w, std::int64_t h, std::int64_t rows) {
    if (w == image.width() && h == image.height() && rows >= h) return image;
    if (rows >= h) return image.scaled(int(w), int(h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Rounded up so that a partly used source row is included: for 300 of 500 drawn rows from an
    // image 1000 high this is 300499 / 500 = 600.
    const std::int64_t sourceRows = std::min<std::int64_t>(image.height(), (rows * image.height() + h - 1) / h);
    return image.copy(0, 0, image.width(), int(sourceRows))
        .scaled(int(w), int(rows), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

std::int64_t importScale(std::int64_t pictureWidth) {
    // Tried from the largest scale down. On paper 384 wide, a picture of 100 pixels does not fit
    // scale 4 (96 dots) but fits scale 3 (128 dots).
    for (std::int64_t s : importScales)
        if (PaintMeasures::paperWidth / s >= pictureWidth) return s;
    // Wider than the paper at any scale; importPicture shrinks it.
    return 1;
}

std::optional<ImportedPicture> importPicture(const QImage& image) {
    if (image.isNull() || image.width() == 0 || image.height() == 0) return std::nullopt;
    const std::int64_t s = importScale(image.width());
    const std::int64_t W = PaintMeasures::paperWidth / s;
    const std::int64_t w = std::min<std::int64_t>(W, image.width());
    std::int64_t h = roundHalfUp(double(w) * double(image.height()) / double(image.width()));
    std::int64_t H = std::min(h, PaintMeasures::maxHeight / s);
    // A very wide picture can round to no rows: 4000 × 3 drawn 384 wide is 0.288 rows high. It
    // keeps one row, which also avoids a division by zero in scaledPart.
    if (h < 1) h = H = 1;

    QImage canvas(int(W), int(H), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) return std::nullopt;
    canvas.fill(Qt::white);
    {
        // The inner scope ends the painter before the canvas is read.
        QPainter painter(&canvas);
        // An odd dot left over goes to the right: W = 96 and w = 91 leave 2 on the left and 3 on
        // the right.
        painter.drawImage(QPoint(int((W - w) / 2), 0), scaledPart(image, w, h, H));
    }

    std::vector<float> grey(std::size_t(W * H));
    for (std::int64_t y = 0; y < H; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(int(y)));
        for (std::int64_t x = 0; x < W; ++x) {
            // The canvas was filled with opaque white, so its premultiplied colours equal the
            // plain ones.
            const QRgb p = row[x];
            grey[std::size_t(y * W + x)] =
                float(0.299 * double(qRed(p)) + 0.587 * double(qGreen(p)) + 0.114 * double(qBlue(p)));
        }
    }
    return ImportedPicture{pictureDots(std::move(grey), W, H), s};
}

std::optional<ImportedPicture> importPicture(const QByteArray& encoded) {
    // QBuffer works on a pointer to a byte array that is not const, so it gets a local copy,
    // declared first to outlive it.
    QByteArray data = encoded;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return importPicture(image);
}

Bitmap pictureDots(std::vector<float> g, std::int64_t W, std::int64_t H) {
    QUILLOP_REQUIRE(std::int64_t(g.size()) == W * H, "one grey value a dot");
    // Decided on the untouched values, before spread changes any. Pure black and white art thus
    // keeps its sharp edges.
    const bool diffuse = std::ranges::any_of(g, [](float v) { return v > darkest && v < lightest; });
    Bitmap out(W, H);
    auto& bits = out.mutableBits();
    const auto spread = [&](std::int64_t x, std::int64_t y, double e) {
        // Error pushed past the sides or the bottom is dropped.
        if (x < 0 || x >= W || y >= H) return;
        float& v = g[std::size_t(y * W + x)];
        v = float(double(v) + e);
    };
    for (std::int64_t y = 0; y < H; ++y)
        for (std::int64_t x = 0; x < W; ++x) {
            const float v = g[std::size_t(y * W + x)];
            const bool ink = v < inkBelow;
            bits[std::size_t(y * W + x)] = ink ? 1 : 0;
            if (!diffuse) continue;
            // Each of six neighbours still to be visited gets an eighth, and the last quarter is
            // dropped. A grey of 100 becomes ink and adds 12.5 to each; 200 becomes paper and adds
            // −6.875.
            const double e = (double(v) - (ink ? 0.0 : 255.0)) * 0.125;
            spread(x + 1, y, e);
            spread(x + 2, y, e);
            spread(x - 1, y + 1, e);
            spread(x, y + 1, e);
            spread(x + 1, y + 1, e);
            spread(x, y + 2, e);
        }
    return out;
}

} // namespace quillop
