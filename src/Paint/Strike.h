#pragma once

#include "Paint/FontName.h"
#include "Paint/Glyph.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace quillop {

// The glyphs of one typeface at one drawing size, drawn lazily one character at a time and kept for the life
// of the process. One instance a strike, shared by every thread that draws with it.
class Strike {
public:
    using Draw = std::function<DrawnCharacter(char32_t)>;

    // Measures the ascent and descent over the sample text with `draw` (nothing of that is cached).
    static std::shared_ptr<Strike> make(FontName font, std::int64_t leading, Box box, Draw draw);

    FontName font() const { return font_; }
    // Rows of ink above the baseline, and on and below it, over "ÁÉÍÓÚ|Hdfghjklpqy".
    std::int64_t ascent() const { return ascent_; }
    std::int64_t descent() const { return descent_; }
    std::int64_t leading() const { return leading_; }
    const Box& box() const { return box_; }

    // The glyph of one scalar, drawn and cached on first use. Two threads may draw the same character at
    // once; both results are equal and the later one is kept.
    Glyph glyph(char32_t scalar) const;

    Strike(FontName font, std::int64_t ascent, std::int64_t descent, std::int64_t leading, Box box, Draw draw);

private:
    const FontName font_;
    const std::int64_t ascent_;
    const std::int64_t descent_;
    const std::int64_t leading_;
    const Box box_;
    const Draw draw_;
    mutable std::mutex lock_;
    mutable std::unordered_map<char32_t, Glyph> glyphs_;
};

} // namespace quillop
