#pragma once

#include <QColor>
#include <QIcon>

namespace quillop::SettingsGlyphs {

enum class Glyph { printer, printerFilled, laptop, board, up, down };

// The freedesktop icon for the glyph from the icon theme (its symbolic form when there is one), else the glyph
// drawn here; in `color` at `size` pixels, or in the theme's own colours when no colour is asked for.
QIcon icon(Glyph glyph, int size, const QColor& color = {});

} // namespace quillop::SettingsGlyphs
