// Pictures from file bytes to rasters, scaled while they decode: the picture is never held at its own size when
// its format can be read row by row (PNG) or decoded at a reduced size (JPEG), and never converted to 32 bits a
// pixel whole; other formats are decoded whole within the image reader's allocation limit and scaled a line at
// a time from there.
#include "PrintRendering/ImageFile.h"

#include "PrintRendering/ImageFileCanvas.h"
#include "PrintRendering/ImageFileHeif.h"
#include "PrintRendering/ImageFilePngRows.h"
#include "PrintRendering/LineScaler.h"
#include "Runtime/Contract.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageIOHandler>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace quillop::ImageFile {

namespace {

// Mirrored and flipped first, then turned clockwise by quarter turns.
struct Orientation {
    bool mirror = false;
    bool flip = false;
    int quarterTurns = 0;
};

// Qt's transformation flags say the same, in the same order.
Orientation orientationOf(QImageIOHandler::Transformations transformation) {
    return Orientation{transformation.testFlag(QImageIOHandler::TransformationMirror),
                       transformation.testFlag(QImageIOHandler::TransformationFlip),
                       transformation.testFlag(QImageIOHandler::TransformationRotate90) ? 1 : 0};
}

Raster oriented(const Raster& in, const Orientation& orientation) {
    const int w = in.width();
    const int h = in.height();
    const int q = orientation.quarterTurns & 3;
    if (!orientation.mirror && !orientation.flip && q == 0) return in;
    const bool across = q % 2 == 1;
    Raster out(across ? h : w, across ? w : h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Where the pixel lands once mirrored and flipped, then turned.
            const int mx = orientation.mirror ? w - 1 - x : x;
            const int my = orientation.flip ? h - 1 - y : y;
            int tx = mx;
            int ty = my;
            switch (q) {
            case 1:
                tx = h - 1 - my;
                ty = mx;
                break;
            case 2:
                tx = w - 1 - mx;
                ty = h - 1 - my;
                break;
            case 3:
                tx = my;
                ty = w - 1 - mx;
                break;
            default:
                break;
            }
            out.setPixel(tx, ty, in.pixel(x, y));
        }
    }
    return out;
}

// The grey of a pixel laid over white paper, as ImageFileCanvas draws pictures: premultiplied colour plus the
// white that its alpha leaves uncovered.
std::uint8_t overWhite(int r, int g, int b, int a) {
    const int uncovered = 255 - a;
    return std::uint8_t(
        qGray((r * a + 127) / 255 + uncovered, (g * a + 127) / 255 + uncovered, (b * a + 127) / 255 + uncovered));
}

// Throws Cancelled once `cancel` has fired, looking at it every so many rows of a picture.
void checkEvery(int row, const Cancellation& cancel) {
    constexpr int rowsBetweenLooks = 64;
    if (row % rowsBetweenLooks == 0 && cancel.isCancelled()) throw DocumentPages::Cancelled();
}

// A picture decoded whole, scaled a line at a time: each line converted on its own, never the whole picture.
Raster scaledLines(const QImage& picture, int width, int height, const Cancellation& cancel) {
    LineScaler scaler(picture.width(), picture.height(), width, height);
    std::vector<std::uint8_t> grey(std::size_t(picture.width()));
    for (int y = 0; y < picture.height(); ++y) {
        checkEvery(y, cancel);
        QImage line(picture.constScanLine(y), picture.width(), 1, picture.bytesPerLine(), picture.format());
        if (!picture.colorTable().isEmpty()) line.setColorTable(picture.colorTable());
        const QImage argb = line.convertToFormat(QImage::Format_ARGB32);
        if (argb.isNull()) throw ImageImportError::unreadable();
        const auto* pixels = reinterpret_cast<const QRgb*>(argb.constScanLine(0));
        for (int x = 0; x < picture.width(); ++x)
            grey[std::size_t(x)] = overWhite(qRed(pixels[x]), qGreen(pixels[x]), qBlue(pixels[x]), qAlpha(pixels[x]));
        scaler.add(grey.data());
    }
    return scaler.finish();
}

// What the header of a picture file says, read without decoding its pixels.
struct Header {
    QSize size;
    Orientation orientation;
    QByteArray format;
};

std::optional<Header> header(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (!reader.canRead()) return std::nullopt;
    return Header{reader.size(), orientationOf(reader.transformation()), reader.format()};
}

// The whole picture as stored, within the reader's allocation limit; at `reduced` when the decoder can decode
// at a reduced size (JPEG, in its transform).
std::optional<QImage> decodedWhole(const QByteArray& data, std::optional<QSize> reduced = std::nullopt) {
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (reduced) reader.setScaledSize(*reduced);
    QImage picture;
    if (!reader.read(&picture) || picture.isNull()) return std::nullopt;
    return picture;
}

// A non-interlaced PNG row by row into the scaler; none when it must be read another way.
std::optional<Raster> pngScaled(std::span<const std::uint8_t> bytes, QSize size, int width, int height,
                                const Cancellation& cancel) {
    std::optional<LineScaler> scaler;
    std::vector<std::uint8_t> grey;
    bool interlaced = false;
    const bool read = ImageFilePngRows::read(
        bytes,
        [&](const ImageFilePngRows::Header& header) {
            interlaced = header.interlaced;
            if (interlaced || QSize(int(header.width), int(header.height)) != size) return false;
            scaler.emplace(int(header.width), int(header.height), width, height);
            grey.resize(header.width);
            return true;
        },
        [&](const std::uint8_t* rgba) {
            checkEvery(scaler->rowsAdded(), cancel);
            for (std::size_t x = 0; x < grey.size(); ++x)
                grey[x] = overWhite(rgba[4 * x], rgba[4 * x + 1], rgba[4 * x + 2], rgba[4 * x + 3]);
            scaler->add(grey.data());
        });
    if (interlaced) return std::nullopt;
    if (!read || !scaler || scaler->rowsAdded() != size.height()) throw ImageImportError::unreadable();
    return scaler->finish();
}

// The picture at width × height in its stored orientation.
Raster storedScaled(std::span<const std::uint8_t> bytes, const QByteArray& data, const Header& found, int width,
                    int height, const Cancellation& cancel) {
    if (found.format == "png") {
        if (auto raster = pngScaled(bytes, found.size, width, height, cancel)) return std::move(*raster);
    }
    // A JPEG decodes at a fraction of its size straight away when it is shrunk.
    const bool shrunk = width <= found.size.width() && height <= found.size.height();
    std::optional<QImage> picture;
    if (found.format == "jpeg" && shrunk) picture = decodedWhole(data, QSize(width, height));
    if (!picture) picture = decodedWhole(data);
    if (!picture) throw ImageImportError::unreadable();
    return scaledLines(*picture, width, height, cancel);
}

enum class Fit { shrinkToFit, fillWidth };

Raster fromBytes(std::span<const std::uint8_t> bytes, int width, Fit fit, ImageAlignment alignment,
                 ImageRotation rotation, const std::function<void(int rows)>& beforeDecoding,
                 const Cancellation& cancel) {
    QUILLOP_REQUIRE(width >= 1, "pictures are made at a positive width");
    if (bytes.empty() || bytes.size() > std::size_t(std::numeric_limits<qsizetype>::max()))
        throw ImageImportError::unreadable();
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));

    // The stored size and orientation first, from the header alone; HEIF files are decoded whole, upright.
    std::optional<QImage> whole;
    Header found;
    if (ImageFileHeif::recognises(bytes)) {
        whole = ImageFileHeif::decode(bytes);
        if (!whole) throw ImageImportError::unreadable();
        found.size = whole->size();
    } else if (auto read = header(data)) {
        found = *read;
    } else {
        throw ImageImportError::unreadable();
    }
    if (!found.size.isValid() || found.size.isEmpty()) throw ImageImportError::unreadable();
    if (isTooLarge(found.size)) throw ImageImportError::tooLarge(found.size.width(), found.size.height());

    // The size it takes at the width once upright and turned as asked.
    const bool uprightAcross = found.orientation.quarterTurns % 2 == 1;
    const int uprightWidth = uprightAcross ? found.size.height() : found.size.width();
    const int uprightHeight = uprightAcross ? found.size.width() : found.size.height();
    const int turns = quarterTurns(rotation, uprightWidth, uprightHeight) & 3;
    const double turnedWidth = turns % 2 ? uprightHeight : uprightWidth;
    const double turnedHeight = turns % 2 ? uprightWidth : uprightHeight;
    int w = width;
    int h = 0;
    if (fit == Fit::fillWidth) {
        h = ImageFileCanvas::checkedRows(std::llround(turnedHeight * width / turnedWidth));
    } else {
        // Shrunk to fit, never enlarged.
        const double scale = width < turnedWidth ? width / turnedWidth : 1.0;
        w = int(std::min<std::int64_t>(width, std::llround(turnedWidth * scale)));
        h = ImageFileCanvas::checkedRows(std::llround(turnedHeight * scale));
    }
    if (beforeDecoding) beforeDecoding(h);

    Orientation total = found.orientation;
    total.quarterTurns = (total.quarterTurns + turns) & 3;
    const bool across = total.quarterTurns % 2 == 1;
    const int storedWidth = across ? h : w;
    const int storedHeight = across ? w : h;
    Raster stored = whole ? scaledLines(*whole, storedWidth, storedHeight, cancel)
                          : storedScaled(bytes, data, found, storedWidth, storedHeight, cancel);
    Raster picture = oriented(stored, total);
    if (fit == Fit::fillWidth) return picture;

    int x = 0;
    if (alignment == ImageAlignment::center) x = (width - w) / 2;
    if (alignment == ImageAlignment::right) x = width - w;
    Raster paper(width, h);
    paper.draw(picture, x, 0);
    return paper;
}

} // namespace

Raster raster(std::span<const std::uint8_t> bytes, int width, ImageAlignment alignment, ImageRotation rotation,
              const Cancellation& cancel) {
    return fromBytes(bytes, width, Fit::shrinkToFit, alignment, rotation, {}, cancel);
}

Raster scaledRaster(std::span<const std::uint8_t> bytes, int width, const std::function<void(int rows)>& beforeDecoding,
                    const Cancellation& cancel) {
    return fromBytes(bytes, width, Fit::fillWidth, ImageAlignment::left, ImageRotation::none, beforeDecoding, cancel);
}

} // namespace quillop::ImageFile
