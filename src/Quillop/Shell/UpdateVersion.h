#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quillop {

// A version as the update feed and the build write it: whole numbers joined by dots ("1.4", "2.0.10").
struct UpdateVersion {
    // At most this many parts of at most 9 digits each: anything longer is no version.
    static constexpr std::size_t maximumParts = 8;

    std::vector<std::uint32_t> parts;

    // None for any other text: empty parts, signs, letters, spaces.
    static std::optional<UpdateVersion> parse(std::string_view text);

    // Part by part from the left, a missing part counting as 0: 1.4 = 1.4.0 < 1.10. Below 0 when this version is
    // older than `other`, 0 when they are equal, above 0 when it is newer.
    int compare(const UpdateVersion& other) const;
    bool operator==(const UpdateVersion& other) const { return compare(other) == 0; }
    bool operator<(const UpdateVersion& other) const { return compare(other) < 0; }
    bool operator>(const UpdateVersion& other) const { return compare(other) > 0; }
};

} // namespace quillop
