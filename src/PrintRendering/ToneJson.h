#pragma once

#include "PrintRendering/Tone.h"

#include <string>
#include <string_view>
#include <variant>

namespace quillop {

// Why a stored tone did not decode.
struct ToneDecodingError {
    std::string message;
    bool operator==(const ToneDecodingError&) const = default;
};

// The stored form of a tone, one JSON object: "method", "brightness", "contrast" and "ascii" ("style",
// "columns", "edges" and, only when set, "characters").
std::string toneToJson(const Tone& tone);
// Reads the stored form. "ascii" may be missing (the default options then); unknown keys are ignored.
std::variant<Tone, ToneDecodingError> toneFromJson(std::string_view json);

} // namespace quillop
