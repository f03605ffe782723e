#pragma once

#include "PrintRendering/WordArt/WordArtStyle.h"

#include <string>
#include <string_view>
#include <variant>

namespace quillop {

// Why a word-art style did not decode, in the decoder's own terms.
struct WordArtStyleDecodingError {
    enum class Kind {
        keyNotFound,   // one of the eight keys is absent
        typeMismatch,  // a key holds something other than a string
        dataCorrupted, // not a JSON object, or a string that no case has as its raw value
    };
    Kind kind;
    // The key at fault; empty when the whole document is.
    std::string key;

    bool operator==(const WordArtStyleDecodingError&) const = default;
};

// A sentence for a person, naming the key.
std::string message(const WordArtStyleDecodingError& error);

// One JSON object with the keys "text", "font", "shape", "size", "fill", "effect", "direction", "dither", in
// that order, each holding a string.
std::string wordArtStyleToJson(const WordArtStyle& style);
// Every one of the eight keys is required; other keys are ignored.
std::variant<WordArtStyle, WordArtStyleDecodingError> wordArtStyleFromJson(std::string_view json);

} // namespace quillop
