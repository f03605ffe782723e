#pragma once

#include <QPainterPath>

#include <string_view>

namespace quillop::SymbolDrawings {

// The bundled drawing of a symbol on a 24 × 24 grid, as one area to fill; an empty path for a symbol without one.
QPainterPath outline(std::string_view symbol);

} // namespace quillop::SymbolDrawings
