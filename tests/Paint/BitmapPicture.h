#pragma once

#include "Paint/Bitmap.h"

#include <string>
#include <string_view>

namespace quillop::test {

// A bitmap as text, one character a dot ('#' ink, '.' paper) and one line a row: a failing test shows the
// picture it got.
inline std::string picture(const Bitmap& b) {
    std::string out;
    for (std::int64_t y = 0; y < b.height(); ++y) {
        for (std::int64_t x = 0; x < b.width(); ++x) out += b.dot(x, y) != 0 ? '#' : '.';
        out += '\n';
    }
    return out;
}

// The bitmap that `picture` would show as the given rows (all of the same length).
inline Bitmap bitmapOf(std::initializer_list<std::string_view> rows) {
    const std::int64_t width = rows.size() == 0 ? 0 : std::int64_t(rows.begin()->size());
    Bitmap b(width, std::int64_t(rows.size()));
    std::int64_t y = 0;
    for (std::string_view row : rows) {
        for (std::int64_t x = 0; x < width; ++x) b.setDot(x, y, row[std::size_t(x)] == '#' ? 1 : 0);
        ++y;
    }
    return b;
}

} // namespace quillop::test
