#pragma once

#include "Paint/BundledFonts.h"
#include "Paint/Strikes.h"

#include <gtest/gtest.h>

#include <string>

namespace quillop::test {

// The bundled Chicago and Geneva strikes, without a fallback font: sticker words come out the same on every
// machine that builds the strikes from the same faces.
inline void installBundledStrikes() {
    auto loaded = loadStrikes(BundledFonts::strikesPath());
    auto* captured = std::get_if<std::map<FontName, CapturedGlyphs>>(&loaded);
    ASSERT_NE(captured, nullptr);
    Strikes::shared().install(*captured, std::nullopt);
}

// A sticker's two bitmaps as text: '#' ink, 'o' opaque white paper, '.' see-through.
inline std::string stickerPicture(const Bitmap& ink, const Bitmap& paper) {
    std::string out;
    for (std::int64_t y = 0; y < ink.height(); ++y) {
        for (std::int64_t x = 0; x < ink.width(); ++x)
            out += ink.dot(x, y) != 0 ? '#' : paper.dot(x, y) != 0 ? 'o' : '.';
        out += '\n';
    }
    return out;
}

} // namespace quillop::test
