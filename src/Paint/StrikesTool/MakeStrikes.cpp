// Makes the paint editor's strikes file at build time: the glyph cells of Chicago and Geneva, rasterised
// from a system face at their base sizes as crisp one-bit glyphs (hinted, monochrome).
//
//   quillop_make_strikes OUTPUT NAME FONTFILE SIZE [NAME FONTFILE SIZE ...]
//
// Each glyph is written as its advance, the place of its first row in the 64 × 48 capture cell (pen origin
// at column 4, baseline at row 32) and its rows as text, "#" for ink.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int penX = 4;
constexpr int baseline = 32;

std::vector<char32_t> characters() {
    std::vector<char32_t> out;
    for (char32_t c = 0x20; c <= 0x7E; ++c) out.push_back(c);
    for (char32_t c = 0xA0; c <= 0xFF; ++c) out.push_back(c);
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122})
        out.push_back(c);
    return out;
}

std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

// A JSON string of one character: only the quote, the backslash and control characters need escapes.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

bool writeFace(std::ostream& out, FT_Library library, const std::string& name, const std::string& file, int size) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
        std::cerr << "cannot open " << file << "\n";
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    out << quoted(name) << ":{";
    bool first = true;
    for (char32_t c : characters()) {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        if (index == 0) continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        out << (first ? "\n" : ",\n") << quoted(utf8(c)) << ":{\"advance\":" << ((slot->advance.x + 32) >> 6)
            << ",\"x\":" << penX + slot->bitmap_left << ",\"y\":" << baseline - slot->bitmap_top << ",\"rows\":[";
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            std::string text;
            const unsigned char* bytes = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
            for (unsigned col = 0; col < bitmap.width; ++col) text += (bytes[col / 8] >> (7 - col % 8)) & 1 ? '#' : '.';
            // Trailing paper says nothing.
            text.erase(text.find_last_not_of('.') + 1);
            out << (row ? "," : "") << quoted(text);
        }
        out << "]}";
        first = false;
    }
    out << "}";
    FT_Done_Face(face);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5 || (argc - 2) % 3 != 0) {
        std::cerr << "usage: " << argv[0] << " OUTPUT NAME FONTFILE SIZE [NAME FONTFILE SIZE ...]\n";
        return 2;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return 1;
    const std::string output = argv[1];
    std::ofstream out(output + ".tmp", std::ios::binary);
    out << "{\"strikes\":{";
    for (int i = 2; i + 2 < argc; i += 3) {
        if (i > 2) out << ",\n";
        if (!writeFace(out, library, argv[i], argv[i + 1], std::stoi(argv[i + 2]))) return 1;
    }
    out << "}}\n";
    out.close();
    FT_Done_FreeType(library);
    if (!out || std::rename((output + ".tmp").c_str(), output.c_str()) != 0) return 1;
    return 0;
}
