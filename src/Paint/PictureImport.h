#pragma once

#include "Paint/Bitmap.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

namespace quillop {

// A picture brought into the editor: its dots and the document scale to open it at.
struct ImportedPicture {
    Bitmap picture;
    std::int64_t scale = 1;

    bool operator==(const ImportedPicture&) const = default;
};

// The largest document scale (4, 3, 2, then 1) whose width holds a picture this many pixels wide.
std::int64_t importScale(std::int64_t pictureWidth);

// A picture as a 1-bit document: never enlarged, shrunk to the document's width when wider, centred, cut at
// the longest document, drawn over white paper; none for an empty image.
std::optional<ImportedPicture> importPicture(const QImage& image);
// The same from an encoded picture in any format Qt reads (turned upright by its orientation tag), within
// Qt's allocation limit; none when it does not decode.
std::optional<ImportedPicture> importPicture(const QByteArray& encoded);

// Grey values (0 black … 255 white, row by row) as dots: Atkinson's diffusion when any value is a midtone,
// otherwise a plain threshold at 128.
Bitmap pictureDots(std::vector<float> grey, std::int64_t width, std::int64_t height);

} // namespace quillop
