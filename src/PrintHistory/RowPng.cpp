/*
 * Turns a print's rows into PNG bytes and back through RowImage, converting between Qt's byte
 * arrays and standard containers; a stored file is first read within maxRowPngBytes.
 */
#include "PrintHistory/RowPng.h"

#include "PrintRendering/RowImage.h"
#include "Runtime/FileWriting.h"

namespace quillop {

std::optional<QByteArray> rowPng(const std::vector<Scanline>& rows) {
    const std::optional<std::vector<std::uint8_t>> png = RowImage::png(rows);
    if (!png) return std::nullopt;
    // The bytes are copied, so the result outlives the local vector.
    return QByteArray(reinterpret_cast<const char*>(png->data()), qsizetype(png->size()));
}

std::optional<std::vector<Scanline>> rowsFromPng(const QByteArray& png) {
    return RowImage::rows(std::span(reinterpret_cast<const std::uint8_t*>(png.constData()), std::size_t(png.size())));
}

std::optional<std::vector<Scanline>> rowsFromPngFile(const QString& path) {
    const std::optional<QByteArray> png = readSmallFile(path, maxRowPngBytes);
    if (!png) return std::nullopt;
    return rowsFromPng(*png);
}

} // namespace quillop
