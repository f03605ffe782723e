#pragma once

#include "Paint/Strikes.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace quillop::test {

inline std::string fixturePath(const std::string& name) {
    return std::string(QUILLOP_TEST_DATA) + "/" + name;
}

// The small strikes file of the tests: Chicago with A, H, y, i (advance 0), a blank and an ignored two-character
// key; Geneva with A, H and y; and an entry for another typeface that is ignored.
inline std::map<FontName, CapturedGlyphs> fixtureStrikes() {
    auto loaded = loadStrikes(fixturePath("strikes.json"));
    if (auto* error = std::get_if<DecodingError>(&loaded)) ADD_FAILURE() << message(*error);
    auto* strikes = std::get_if<std::map<FontName, CapturedGlyphs>>(&loaded);
    return strikes ? *strikes : std::map<FontName, CapturedGlyphs>{{FontName::chicago, {}}, {FontName::geneva, {}}};
}

// Makes the fixture, with the fallback font, the shared strike cache's whole content.
inline void installFixture(std::optional<std::string> fallbackFont = std::nullopt) {
    Strikes::shared().install(fixtureStrikes(), std::move(fallbackFont));
}

} // namespace quillop::test
