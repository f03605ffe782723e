/*
 * Decodes an X window dump held in memory into a QImage, copying the pixels so that the result
 * doesn't depend on the input bytes. The header is first read into host order and indexed by
 * Field. Its sizes, masks and visual are then checked, and a failed check ends in an empty
 * optional. Only after the total size is known to fit the input are the colour map and pixel rows
 * read, since the loops over them do no bounds checks of their own.
 */
#include "support/XWDImage.h"

#include <QtEndian>

#include <bit>
#include <cstdint>

namespace quillop::test {

namespace {

// The header: 25 big-endian 32-bit fields, then the window's name up to header_size, then the colour map.
enum Field {
    headerSize,
    fileVersion,
    pixmapFormat,
    pixmapDepth,
    pixmapWidth,
    pixmapHeight,
    xOffset,
    byteOrder,
    bitmapUnit,
    bitmapBitOrder,
    bitmapPad,
    bitsPerPixel,
    bytesPerLine,
    visualClass,
    redMask,
    greenMask,
    blueMask,
    bitsPerRGB,
    colormapEntries,
    colorCount,
    fieldCount = 25,
};
constexpr quint32 zPixmap = 2;
constexpr quint32 trueColor = 4;
constexpr quint32 directColor = 5;
// A colour: a 32-bit pixel, 16-bit red, green and blue, flags and a pad byte.
constexpr quint32 colorSize = 12;
// Also keeps width * (bpp / 8) within 32 bits: at most 32768 * 4 = 131072.
constexpr quint32 largestSide = 1 << 15;

// An 8-bit channel's shift, or nothing for any other mask.
std::optional<int> channelShift(quint32 mask) {
    // Zero has no lowest set bit: countr_zero would give 32, and shifting a 32-bit value by 32 is
    // undefined.
    if (mask == 0) return std::nullopt;
    const int shift = std::countr_zero(mask);
    // 0x00FF0000 gives shift 16 and passes; a 5-bit mask such as 0xF800 leaves 0x1F and is
    // refused.
    return (mask >> shift) == 0xFF ? std::optional<int>(shift) : std::nullopt;
}

struct Shifts {
    int red, green, blue;
};

// Whether every colour of the map gives each channel its own value, so pixels read as true colour.
bool identityMap(const uchar* colors, quint32 count, Shifts shifts) {
    for (quint32 i = 0; i < count; ++i) {
        const uchar* color = colors + i * colorSize;
        const quint32 pixel = qFromBigEndian<quint32>(color);
        // Only the high byte of each 16-bit value counts: with red at shift 16, pixel 0x00123456
        // needs a red of 0x12 followed by any low byte.
        for (const auto& [offset, shift] : {std::pair(4, shifts.red), {6, shifts.green}, {8, shifts.blue}})
            if ((qFromBigEndian<quint16>(color + offset) >> 8) != ((pixel >> shift) & 0xFF)) return false;
    }
    return true;
}

} // namespace

std::optional<QImage> imageFromXWD(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const quint64 size = quint64(bytes.size());
    if (size < fieldCount * 4) return std::nullopt;
    quint32 header[fieldCount];
    for (int i = 0; i < fieldCount; ++i) header[i] = qFromBigEndian<quint32>(data + 4 * i);

    const quint32 width = header[pixmapWidth], height = header[pixmapHeight], bpp = header[bitsPerPixel];
    if (header[fileVersion] != 7 || header[pixmapFormat] != zPixmap || (bpp != 24 && bpp != 32) ||
        (header[pixmapDepth] != 24 && header[pixmapDepth] != 32))
        return std::nullopt;
    if (width == 0 || height == 0 || width > largestSide || height > largestSide) return std::nullopt;
    if (header[bytesPerLine] < width * (bpp / 8) || header[headerSize] < fieldCount * 4) return std::nullopt;
    const auto red = channelShift(header[redMask]), green = channelShift(header[greenMask]),
               blue = channelShift(header[blueMask]);
    if (!red || !green || !blue) return std::nullopt;

    const quint64 colors = header[headerSize];
    // Computed in 64 bits so that large header values can't wrap past the size check. A 104-byte
    // header with 256 colours puts the pixels at 104 + 3072 = 3176.
    const quint64 pixels = colors + quint64(header[colorCount]) * colorSize;
    if (pixels + quint64(header[bytesPerLine]) * height > size) return std::nullopt;
    const bool direct = header[visualClass] == directColor;
    if (header[visualClass] != trueColor &&
        !(direct && identityMap(data + colors, header[colorCount], {*red, *green, *blue})))
        return std::nullopt;

    // At depth 32 the remaining byte is alpha, premultiplied as X stores it.
    const bool alpha = header[pixmapDepth] == 32 && bpp == 32;
    // Alpha is whatever the colour masks leave over: masks covering the low 24 bits leave
    // 0xFF000000, so shift 24.
    const auto alphaShift = channelShift(~(header[redMask] | header[greenMask] | header[blueMask]));
    if (alpha && !alphaShift) return std::nullopt;
    QImage image(int(width), int(height), alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;
    const bool mostSignificantFirst = header[byteOrder] == 1;
    const quint32 step = bpp / 8;
    for (quint32 y = 0; y < height; ++y) {
        // Rows are bytesPerLine apart, which may exceed width * step when they are padded.
        const uchar* row = data + pixels + quint64(y) * header[bytesPerLine];
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (quint32 x = 0; x < width; ++x) {
            const uchar* at = row + step * x;
            quint32 pixel = 0;
            // Bytes 12 34 56 (hex) become 0x123456 with the most significant first, otherwise
            // 0x563412.
            for (quint32 i = 0; i < step; ++i)
                pixel |= quint32(at[i]) << (8 * (mostSignificantFirst ? step - 1 - i : i));
            const int a = alpha ? int((pixel >> *alphaShift) & 0xFF) : 0xFF;
            out[x] = qRgba(int((pixel >> *red) & 0xFF), int((pixel >> *green) & 0xFF), int((pixel >> *blue) & 0xFF), a);
        }
    }
    return image;
}

} // namespace quillop::test
