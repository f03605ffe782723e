#pragma once

#include "PrintRendering/Photobooth/BoothFace.h"
#include "PrintRendering/Raster.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>
#include <QString>

#include <string>

namespace quillop::test {

// The SHA-256 of a picture's size and pixels, in hex.
inline std::string digest(const Raster& raster) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const std::string size = std::to_string(raster.width()) + "x" + std::to_string(raster.height()) + ":";
    hash.addData(QByteArrayView(size.data(), qsizetype(size.size())));
    hash.addData(
        QByteArrayView(reinterpret_cast<const char*>(raster.pixels().data()), qsizetype(raster.pixels().size())));
    return hash.result().toHex().toStdString();
}

// The picture as a grey PNG, for looking at.
inline bool savePng(const Raster& raster, const QString& path) {
    QImage image(raster.width(), raster.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) image.scanLine(y)[x] = raster.pixel(x, y);
    return image.save(path, "PNG");
}

inline int countOf(const Raster& raster, std::uint8_t value) {
    int n = 0;
    for (std::uint8_t p : raster.pixels()) n += p == value;
    return n;
}

// A level face with its eyes `apart` dots apart around (cx, cy), nose below.
inline BoothFace levelFace(double cx, double cy, double apart, bool nose = true) {
    BoothFace face{{BoothPoint{cx - apart / 2, cy}, BoothPoint{cx + apart / 2, cy}}, std::nullopt};
    if (nose) face.nose = BoothPoint{cx, cy + 0.45 * apart};
    return face;
}

} // namespace quillop::test
