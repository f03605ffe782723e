/*
 * Overlays partial styles, places turned boxes on the document and hashes a box's words as a cache
 * key.
 */
#include "Paint/TextBox.h"

#include <algorithm>

namespace quillop {

// The style comes in by value, so the caller's copy stays as it was. A field set to false still
// counts as set: bold = false switches bold off.
TextStyle TextStyleChange::applied(TextStyle style) const {
    if (font) style.font = *font;
    if (size) style.size = *size;
    if (bold) style.face.bold = *bold;
    if (italic) style.face.italic = *italic;
    if (underline) style.face.underline = *underline;
    if (outline) style.face.outline = *outline;
    if (shadow) style.face.shadow = *shadow;
    if (align) style.align = *align;
    return style;
}

bool TextBlock::hasWords() const {
    return std::ranges::any_of(words.lines, [](const std::string& line) { return !line.empty(); });
}

// The turn is about the box's own origin, so it has to come before the move by `at`.
Point TextBlock::docPoint(Point local) const {
    const Point turnedPoint = local.turned(turn);
    return {at.x + turnedPoint.x, at.y + turnedPoint.y};
}

} // namespace quillop

std::size_t std::hash<quillop::TextWords>::operator()(const quillop::TextWords& words) const noexcept {
    std::size_t h = 14695981039346656037u;
    // The line count goes in before the lines, so the hash depends on where the list ends as well
    // as on its texts.
    quillop::hashInto(h, std::int64_t(words.lines.size()));
    for (const std::string& line : words.lines) quillop::hashInto(h, line);
    quillop::hashInto(h, words.style);
    quillop::hashInto(h, std::int64_t(words.grid));
    return h;
}
