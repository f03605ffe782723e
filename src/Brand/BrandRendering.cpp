/*
 * Turns a drawing into rectangles on a painter, a bitmap, PNG bytes or SVG text. Painting and SVG
 * both start from PixelArt::runs(), so they agree on which cells are filled. logoPNG() chains the
 * steps, from scale to bitmap to PNG, and a failure reported by one of them comes out as an empty
 * optional.
 */
#include "Brand/Brand.h"

#include <QBuffer>
#include <QImageWriter>

#include <climits>
#include <cstdio>

namespace quillop::Brand {

QColor color(std::uint32_t rgb, double alpha) {
    // Each component is one byte of the number: 0xFF5A36 gives 255, 90 and 54, divided by 255 for
    // Qt's range of 0 to 1.
    return QColor::fromRgbF(float((rgb >> 16 & 0xFF) / 255.0), float((rgb >> 8 & 0xFF) / 255.0),
                            float((rgb & 0xFF) / 255.0), float(alpha));
}

void drawPixelArt(QPainter& painter, const PixelArt& art, double originX, double originY, double cell) {
    for (const PixelArt::Run& run : art.runs()) {
        painter.fillRect(QRectF(originX + run.x * cell, originY + run.y * cell, run.length * cell, cell),
                         color(run.color));
    }
}

std::optional<QImage> pixelArtImage(const PixelArt& art, int scale) {
    if (scale < 1) return std::nullopt;
    // Multiplied in 64 bits, so that a size too large for int is refused below and does not
    // overflow first.
    const qint64 width = qint64(art.width()) * scale;
    const qint64 height = qint64(art.height()) * scale;
    if (width < 1 || height < 1 || width > INT_MAX || height > INT_MAX) return std::nullopt;
    QImage image(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return std::nullopt;
    // A new QImage has undefined pixels, and cells outside the palette are never painted over.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawPixelArt(painter, art, 0, 0, scale);
    // The painter has to let go of the image before it is moved into the result.
    painter.end();
    return image;
}

std::optional<std::string> pngData(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return std::nullopt;
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::optional<std::string> logoPNG(int size) {
    // Whole-number division rounds the scale down: 100 / 16 is 6, for 96 pixels a side, and 15 /
    // 16 is 0, which pixelArtImage() refuses.
    auto image = pixelArtImage(logo(), size / logo().width());
    if (!image) return std::nullopt;
    return pngData(*image);
}

std::string pixelArtSVG(const PixelArt& art) {
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(art.width()) + " " +
                      std::to_string(art.height()) + "\" shape-rendering=\"crispEdges\">";
    const std::vector<PixelArt::Run> runs = art.runs();
    // The palette map is ordered by character: "#", "o", "w".
    for (const auto& [cell, rgb] : palette()) {
        std::string path;
        for (const PixelArt::Run& run : runs) {
            if (run.cell != cell) continue;
            const std::string length = std::to_string(run.length);
            // One closed rectangle a run: x 3, y 2 and length 4 give "M3 2h4v1h-4z".
            path += "M" + std::to_string(run.x) + " " + std::to_string(run.y) + "h" + length + "v1h-" + length + "z";
        }
        if (path.empty()) continue;
        char fill[8];
        std::snprintf(fill, sizeof fill, "#%06X", unsigned(rgb));
        out += "<path fill=\"" + std::string(fill) + "\" d=\"" + path + "\"/>";
    }
    return out + "</svg>\n";
}

} // namespace quillop::Brand
