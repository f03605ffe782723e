#include "Paint/GlyphCapture.h"

#include "Paint/RoundHalfUp.h"
#include "Paint/SystemFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace quillop {

namespace {

// An opened face. FreeType lets one thread at a time use a face, so each has its own library and lock;
// faces stay open for the life of the process (there are only as many as fonts drawn with).
struct OpenFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::mutex lock;

    ~OpenFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

std::shared_ptr<OpenFace> openFace(const SystemFont& font) {
    static std::mutex lock;
    static std::map<std::pair<std::string, int>, std::shared_ptr<OpenFace>> faces;
    const auto key = std::make_pair(font.file, font.index);
    {
        std::lock_guard guard(lock);
        auto found = faces.find(key);
        if (found != faces.end()) return found->second;
    }
    auto opened = std::make_shared<OpenFace>();
    if (FT_Init_FreeType(&opened->library) != 0 ||
        FT_New_Face(opened->library, font.file.c_str(), font.index, &opened->face) != 0)
        return nullptr;
    std::lock_guard guard(lock);
    return faces.try_emplace(key, std::move(opened)).first->second;
}

bool hasChar(const SystemFont& font, char32_t scalar) {
    auto face = openFace(font);
    if (!face) return false;
    std::lock_guard guard(face->lock);
    return FT_Get_Char_Index(face->face, FT_ULong(scalar)) != 0;
}

// Copies the rendered glyph into the cell at the pen origin; coverage of 128 or more is ink.
void place(const FT_GlyphSlot slot, Bitmap& cell, std::int64_t penX, std::int64_t baseline) {
    const FT_Bitmap& bitmap = slot->bitmap;
    const std::int64_t left = penX + slot->bitmap_left;
    const std::int64_t top = baseline - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* bytes = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        for (unsigned col = 0; col < bitmap.width; ++col) {
            bool ink = false;
            switch (bitmap.pixel_mode) {
            case FT_PIXEL_MODE_MONO:
                ink = (bytes[col / 8] >> (7 - col % 8)) & 1;
                break;
            case FT_PIXEL_MODE_GRAY:
                ink = bytes[col] >= 128;
                break;
            case FT_PIXEL_MODE_BGRA:
                ink = bytes[col * 4 + 3] >= 128;
                break;
            default:
                break;
            }
            if (ink) cell.setDot(left + col, top + row, 1);
        }
    }
}

} // namespace

DrawnCharacter captureGlyph(char32_t scalar, std::string_view fontName, std::int64_t size, std::int64_t width,
                            std::int64_t height, std::int64_t penX, std::int64_t baseline) {
    DrawnCharacter drawn{Bitmap(width, height), 0};
    std::optional<SystemFont> font = systemFontNamed(fontName);
    if (!font) return drawn;
    if (!hasChar(*font, scalar))
        if (auto other = systemFontWith(scalar, fontName)) font = std::move(other);
    auto face = openFace(*font);
    if (!face) return drawn;

    std::lock_guard guard(face->lock);
    FT_Face ft = face->face;
    // One point a pixel: the size is the em in pixels. Unhinted outlines, as the text is laid out.
    if (FT_Set_Char_Size(ft, 0, FT_F26Dot6(size * 64), 72, 72) != 0) return drawn;
    const FT_UInt index = FT_Get_Char_Index(ft, FT_ULong(scalar));
    if (FT_Load_Glyph(ft, index, FT_LOAD_NO_HINTING | FT_LOAD_COLOR) != 0) return drawn;
    const FT_GlyphSlot slot = ft->glyph;
    drawn.advance = slot->linearHoriAdvance != 0 ? roundHalfUp(double(slot->linearHoriAdvance) / 65536.0)
                                                 : roundHalfUp(double(slot->advance.x) / 64.0);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return drawn;
    place(slot, drawn.dots, penX, baseline);
    return drawn;
}

} // namespace quillop
