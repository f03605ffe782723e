/*
 * Composites a picture onto a grey raster row by row, and turns a computed height into a usable
 * row count. Callers take the height from checkedRows, size the raster with it, then draw.
 */
#include "PrintRendering/ImageFileCanvas.h"

#include "PrintRendering/ImageFile.h"
#include "PrintRendering/ImageFileError.h"

#include <algorithm>

namespace quillop::ImageFileCanvas {

void drawOnWhite(Raster& paper, const QImage& picture, int x) {
    QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (source.isNull()) throw ImageImportError::unreadable();
    // With x = -3, drawing starts at paper column 0 with source column 3.
    const int left = std::max(x, 0);
    const int right = std::min(x + source.width(), paper.width());
    const int rows = std::min(source.height(), paper.height());
    for (int y = 0; y < rows; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        std::uint8_t* target = paper.pixels().data() + std::size_t(y) * std::size_t(paper.width());
        for (int column = left; column < right; ++column) {
            QRgb p = line[column - x];
            // Premultiplied: over white, each channel gains what the pixel's alpha leaves uncovered.
            int uncovered = 255 - qAlpha(p);
            // Premultiplied channels never exceed alpha, so no sum passes 255; black at alpha 128
            // gives grey 127.
            target[column] = std::uint8_t(qGray(qRed(p) + uncovered, qGreen(p) + uncovered, qBlue(p) + uncovered));
        }
    }
}

int checkedRows(std::int64_t rows) {
    // A rounded height of 0 becomes one row.
    if (rows < 2) rows = 1;
    if (rows > ImageFile::maxRows) throw ImageImportError::tooTall(rows);
    return int(rows);
}

} // namespace quillop::ImageFileCanvas
