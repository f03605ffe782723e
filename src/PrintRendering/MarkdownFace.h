#pragma once

#include "PrintRendering/BitmapFont.h"
#include "PrintRendering/TextSize.h"
#include "PrintRendering/Unicode.h"

#include <array>
#include <string>

namespace quillop {

// One step of the markdown face ladder: a Terminus face at a whole-number scale. Every metric is the font's
// times the scale.
struct Face {
    const BitmapFont* font;
    int scale;

    int lineHeight() const { return font->lineHeight() * scale; }
    int ascent() const { return font->ascent() * scale; }
    int advance(char32_t scalar) const { return font->advance(scalar) * scale; }
    int advance(const std::string& character) const { return advance(unicode::firstScalar(character)); }
    // The width of "M", the layout's unit of indentation.
    int mWidth() const { return advance(U'M'); }

    // 14, 16, 20, 24 and 32 px at scale 1, then 24 and 32 px at scale 2; built once, on first use.
    static const std::array<Face, 7>& ladder();
    // The ladder index of a body size: small 0, medium 2, large 3, xlarge 4.
    static int bodyIndex(TextSize size);
};

// Measures of the layout, from a line height h.
inline int lineGap(int h) {
    return h < 10 ? 2 : h / 5;
}
inline int barThickness(int h) {
    return h < 12 ? 2 : 2 * (h / 12);
}
inline int underlineThickness(int h) {
    return h < 12 ? 1 : h / 12;
}

} // namespace quillop
