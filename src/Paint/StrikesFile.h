#pragma once

#include "Paint/Coding.h"
#include "Paint/FontName.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quillop {

// One character of a strikes file: its advance, where its first row goes in the capture cell, and its rows
// as text ("#" is ink).
struct CapturedGlyph {
    std::int64_t advance = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::vector<std::string> rows;

    bool operator==(const CapturedGlyph&) const = default;
};

// The glyphs of one captured typeface by character text.
using CapturedGlyphs = std::map<std::string, CapturedGlyph>;

Decoded<CapturedGlyph> decodeCapturedGlyph(const QJsonValue& value, const CodingPath& path = {});

// Reads a strikes file ({"strikes": {typeface: {character: glyph}}}), a path on disk or a resource path.
// Other typefaces than Chicago and Geneva are ignored; either one missing is data corrupted ("No Chicago in
// the strikes"); a file that cannot be read is unreadable.
Decoded<std::map<FontName, CapturedGlyphs>> loadStrikes(const std::string& path);
// The same from the file's text.
Decoded<std::map<FontName, CapturedGlyphs>> strikesFromJson(std::string_view json);

} // namespace quillop
