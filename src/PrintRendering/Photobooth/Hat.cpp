/*
 * Holds the names of the hats and decides which hat a face gets. Names are looked up by the kind's
 * number, and a mix is resolved to one hat by face number and shot variant.
 */
#include "PrintRendering/Photobooth/Hat.h"

#include "PrintRendering/Photobooth/BoothShuffle.h"
#include "Runtime/Contract.h"

namespace quillop {

namespace {
struct HatInfo {
    std::string_view raw;
    std::string_view title;
};
// Indexed by Kind, so the rows must keep the order of the enum.
constexpr std::array<HatInfo, 8> infos{{
    {"none", "None"},
    {"santa", "Santa hat"},
    {"party", "Party hat"},
    {"reindeer", "Reindeer"},
    {"crown", "Crown"},
    {"top", "Top hat"},
    {"elf", "Elf hat"},
    {"mix", "A mix"},
}};
} // namespace

std::string_view Hat::rawValue() const {
    return infos[kind_].raw;
}

std::string_view Hat::title() const {
    return infos[kind_].title;
}

std::optional<Hat> Hat::fromRaw(std::string_view raw) {
    for (Kind kind : allCases)
        if (infos[kind].raw == raw) return Hat(kind);
    return std::nullopt;
}

const std::vector<Hat>& Hat::mixList() {
    static const std::vector<Hat> list{santa, party, reindeer, crown, top, elf};
    return list;
}

Hat Hat::forFace(std::size_t i, int variant, std::span<const Hat> list, Hat hat) {
    // A fixed hat returns before the checks, so its list may be empty.
    if (hat != mix) return hat;
    // Broken here these would divide by zero or index before the list.
    QUILLOP_REQUIRE(!list.empty(), "a mix of hats needs a hat to choose from");
    QUILLOP_REQUIRE(variant >= 0, "a shot's variant is never negative");
    // (i + 2 × variant) mod n, taken apart so that no sum overflows.
    const std::size_t n = list.size();
    // With six hats, face 4 of variant 5 gives (4 + 2 × 5) mod 6 = 2, the reindeer of the standard
    // list.
    return list[(i % n + 2 * (std::size_t(variant) % n)) % n];
}

std::vector<Hat> Hat::shuffledMix(const std::function<double()>& random) {
    return shuffled(mixList(), random);
}

} // namespace quillop
