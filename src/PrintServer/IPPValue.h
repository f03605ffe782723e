#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace quillop {

struct IPPAttribute;

// One value of an IPP attribute, by its value syntax. Text is UTF-8; byte strings hold raw bytes.
class IPPValue {
public:
    struct Integer {
        std::int32_t value = 0;
        bool operator==(const Integer&) const = default;
    };
    struct Boolean {
        bool value = false;
        bool operator==(const Boolean&) const = default;
    };
    struct Enumeration {
        std::int32_t value = 0;
        bool operator==(const Enumeration&) const = default;
    };
    struct OctetString {
        std::string bytes;
        bool operator==(const OctetString&) const = default;
    };
    // An RFC 2579 DateAndTime, exactly as received.
    struct DateTime {
        std::string bytes;
        bool operator==(const DateTime&) const = default;
    };
    struct Resolution {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::uint8_t units = 0;
        bool operator==(const Resolution&) const = default;
    };
    struct Range {
        std::int32_t lower = 0;
        std::int32_t upper = 0;
        bool operator==(const Range&) const = default;
    };
    struct Collection {
        std::vector<IPPAttribute> members;
        bool operator==(const Collection& other) const;
    };
    // The eight text syntaxes share one form and differ by the tag they are written with.
    template <std::uint8_t Tag> struct TextOf {
        std::string text;
        bool operator==(const TextOf&) const = default;
    };
    using Text = TextOf<0x41>;
    using Name = TextOf<0x42>;
    using Keyword = TextOf<0x44>;
    using URI = TextOf<0x45>;
    using URIScheme = TextOf<0x46>;
    using Charset = TextOf<0x47>;
    using NaturalLanguage = TextOf<0x48>;
    using MimeMediaType = TextOf<0x49>;
    // A value tag the codec does not know, kept with its bytes so that it is written back unchanged.
    struct Other {
        std::uint8_t tag = 0;
        std::string bytes;
        bool operator==(const Other&) const = default;
    };
    // The out-of-band values.
    struct Unsupported {
        bool operator==(const Unsupported&) const = default;
    };
    struct Unknown {
        bool operator==(const Unknown&) const = default;
    };
    struct NoValue {
        bool operator==(const NoValue&) const = default;
    };

    using Variant = std::variant<Integer, Boolean, Enumeration, OctetString, DateTime, Resolution, Range, Collection,
                                 Text, Name, Keyword, URI, URIScheme, Charset, NaturalLanguage, MimeMediaType, Other,
                                 Unsupported, Unknown, NoValue>;

    template <typename T>
    requires std::is_constructible_v<Variant, T&&> &&(!std::is_same_v<std::decay_t<T>, IPPValue>)IPPValue(T&& value)
        : value_(std::forward<T>(value)) {}

    const Variant& variant() const { return value_; }
    template <typename T> const T* as() const { return std::get_if<T>(&value_); }
    template <typename T> T* as() { return std::get_if<T>(&value_); }

    // The value tag this value is written with.
    std::uint8_t tag() const;
    // The text of any of the eight text syntaxes; none for every other value.
    std::optional<std::string> string() const;
    // The number of an integer or enum value; none for every other value.
    std::optional<std::int32_t> integer() const;

    bool operator==(const IPPValue& other) const;

private:
    Variant value_;
};

// A named attribute: its first value and its additional values (a 1setOf). Collection members are
// attributes too.
struct IPPAttribute {
    std::string name;
    std::vector<IPPValue> values;

    // Of the first value; none when there is no value.
    std::optional<std::string> string() const;
    std::optional<std::int32_t> integer() const;
    // Appends the attribute as a message carries it within its group: each value with its tag, the name with
    // the first. An attribute without values adds nothing.
    void encode(std::string& out) const;

    bool operator==(const IPPAttribute&) const = default;
};

} // namespace quillop
