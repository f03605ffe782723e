/*
 * Turns the alternative held in one variant into its tag byte, and reads out text or numbers
 * without converting between kinds. The tag and text readers visit the variant, with a
 * compile-time trait picking out the text types, and an attribute's readers forward to its first
 * value.
 */
#include "PrintServer/IPPValue.h"

namespace quillop {

namespace {
template <typename> struct TextTag : std::false_type {};
// Matches on the template argument, so Keyword, which is TextOf<0x44>, yields 0x44 with no branch
// of its own in tag().
template <std::uint8_t T> struct TextTag<IPPValue::TextOf<T>> : std::true_type {
    static constexpr std::uint8_t tag = T;
};
} // namespace

// Defined here because IPPAttribute is still incomplete where Collection is declared. Member order
// counts, and nested collections compare recursively.
bool IPPValue::Collection::operator==(const Collection& other) const {
    return members == other.members;
}

std::uint8_t IPPValue::tag() const {
    return std::visit(
        [](const auto& v) -> std::uint8_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (TextTag<T>::value) {
                return TextTag<T>::tag;
            } else if constexpr (std::is_same_v<T, Integer>) {
                return 0x21;
            } else if constexpr (std::is_same_v<T, Boolean>) {
                return 0x22;
            } else if constexpr (std::is_same_v<T, Enumeration>) {
                return 0x23;
            } else if constexpr (std::is_same_v<T, OctetString>) {
                return 0x30;
            } else if constexpr (std::is_same_v<T, DateTime>) {
                return 0x31;
            } else if constexpr (std::is_same_v<T, Resolution>) {
                return 0x32;
            } else if constexpr (std::is_same_v<T, Range>) {
                return 0x33;
            } else if constexpr (std::is_same_v<T, Collection>) {
                return 0x34;
            } else if constexpr (std::is_same_v<T, Other>) {
                return v.tag;
            } else if constexpr (std::is_same_v<T, Unsupported>) {
                return 0x10;
            } else if constexpr (std::is_same_v<T, Unknown>) {
                return 0x12;
            } else {
                // A new alternative without a branch above stops the build here instead of being
                // tagged as NoValue.
                static_assert(std::is_same_v<T, NoValue>);
                return 0x13;
            }
        },
        value_);
}

std::optional<std::string> IPPValue::string() const {
    return std::visit(
        [](const auto& v) -> std::optional<std::string> {
            if constexpr (TextTag<std::decay_t<decltype(v)>>::value) {
                return v.text;
            } else {
                return std::nullopt;
            }
        },
        value_);
}

std::optional<std::int32_t> IPPValue::integer() const {
    if (const auto* v = as<Integer>()) return v->value;
    if (const auto* v = as<Enumeration>()) return v->value;
    return std::nullopt;
}

// The alternative counts too: Integer 3 and Enumeration 3 differ, though integer() gives 3 for
// both.
bool IPPValue::operator==(const IPPValue& other) const {
    return value_ == other.value_;
}

std::optional<std::string> IPPAttribute::string() const {
    if (values.empty()) return std::nullopt;
    // Later values are not tried: an Integer followed by a Keyword gives none.
    return values.front().string();
}

std::optional<std::int32_t> IPPAttribute::integer() const {
    if (values.empty()) return std::nullopt;
    return values.front().integer();
}

} // namespace quillop
