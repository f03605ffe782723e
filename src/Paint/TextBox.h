#pragma once

#include "Paint/Bitmap.h"
#include "Paint/Point.h"
#include "Paint/TextStyle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillop {

// A partial text style: each field that is set replaces the style's, each that is none keeps it.
struct TextStyleChange {
    std::optional<FontName> font;
    std::optional<std::int64_t> size;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> outline;
    std::optional<bool> shadow;
    std::optional<TextAlign> align;

    TextStyle applied(TextStyle style) const;

    bool operator==(const TextStyleChange&) const = default;
};

// What a text box says and how; the key of the cache of set text.
struct TextWords {
    // One entry a line, without line-break characters.
    std::vector<std::string> lines;
    TextStyle style;
    // Set with grid snapping on, which changes the line layout.
    bool grid = false;

    bool operator==(const TextWords&) const = default;
};

// A text box floating over the document.
struct TextBlock {
    std::int64_t id = 0;
    // The document point the box's own origin maps to.
    Point at;
    // Quarter turns 0 … 3 of the box's contents.
    std::int64_t turn = 0;
    TextWords words;
    // No white background: only the letters are stamped.
    bool clear = false;

    // A point of the box's own space turned by the box's turn and moved to `at`.
    Point docPoint(Point local) const;
    // At least one line is not empty; a box without words vanishes when committed.
    bool hasWords() const;

    bool operator==(const TextBlock&) const = default;
};

// A text box rendered once and cached: letters, and the white area behind them, offset from the box's
// origin before turning.
struct SetText {
    Bitmap ink;
    Bitmap paper;
    std::int64_t left = 0;
    std::int64_t top = 0;
    Point caret;
    std::int64_t ascent = 0;
    std::int64_t descent = 0;
};

} // namespace quillop

template <> struct std::hash<quillop::TextWords> {
    std::size_t operator()(const quillop::TextWords& words) const noexcept;
};
