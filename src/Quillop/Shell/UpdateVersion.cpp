/*
 * Reads dotted version text into numbers and orders two versions by them.
 */
#include "Quillop/Shell/UpdateVersion.h"

#include <algorithm>

namespace quillop {

std::optional<UpdateVersion> UpdateVersion::parse(std::string_view text) {
    UpdateVersion version;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        // Nine digits reach 999999999 at most, which fits 32 bits, so the sum below can't
        // overflow. A trailing dot, as in "1.", leaves an empty last part and is refused here.
        if (part.empty() || part.size() > 9 || version.parts.size() == maximumParts) return std::nullopt;
        std::uint32_t value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + std::uint32_t(c - '0');
        }
        version.parts.push_back(value);
        if (dot == std::string_view::npos) return version;
        start = dot + 1;
    }
}

int UpdateVersion::compare(const UpdateVersion& other) const {
    const std::size_t count = std::max(parts.size(), other.parts.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Numbers are compared, not text: 1.4 against 1.10 differs at 4 < 10 and gives -1, while
        // 1.4 against 1.4.0 is padded with 0 and gives 0.
        const std::uint32_t mine = i < parts.size() ? parts[i] : 0;
        const std::uint32_t theirs = i < other.parts.size() ? other.parts[i] : 0;
        if (mine != theirs) return mine < theirs ? -1 : 1;
    }
    return 0;
}

} // namespace quillop
