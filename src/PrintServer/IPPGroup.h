#pragma once

#include "PrintServer/IPPValue.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quillop {

// One attribute group of an IPP message, in the order its attributes were sent.
struct IPPGroup {
    // The group's delimiter tag. Any byte below 0x10 except the end tag 0x03 is held as sent.
    struct Tag {
        std::uint8_t rawValue = 0;

        static const Tag operation;
        static const Tag job;
        static const Tag printer;
        static const Tag unsupported;

        auto operator<=>(const Tag&) const = default;
    };

    Tag tag;
    std::vector<IPPAttribute> attributes;

    // The first attribute with exactly this name, or null.
    const IPPAttribute* attribute(std::string_view name) const;

    bool operator==(const IPPGroup&) const = default;
};

inline constexpr IPPGroup::Tag IPPGroup::Tag::operation{0x01};
inline constexpr IPPGroup::Tag IPPGroup::Tag::job{0x02};
inline constexpr IPPGroup::Tag IPPGroup::Tag::printer{0x04};
inline constexpr IPPGroup::Tag IPPGroup::Tag::unsupported{0x05};

} // namespace quillop
