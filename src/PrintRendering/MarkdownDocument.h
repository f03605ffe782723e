#pragma once

#include "PrintRendering/CharacterStarts.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillop {

// A markdown-like text (a shopping list, a note) as a flat list of blocks, one per line of the text, each
// holding its text as styled spans. Parsing never fails.
struct MarkdownDocument {
    // Inline styles, a set of flags.
    struct Style {
        std::uint8_t rawValue = 0;

        static constexpr std::uint8_t strongBit = 1;        // **text** or __text__: white on black
        static constexpr std::uint8_t emphasisBit = 2;      // *text* or _text_: underlined
        static constexpr std::uint8_t strikethroughBit = 4; // ~~text~~: struck through
        static constexpr std::uint8_t codeBit = 8;          // `text`: no mark of its own

        static constexpr Style strong() { return Style(strongBit); }
        static constexpr Style emphasis() { return Style(emphasisBit); }
        static constexpr Style strikethrough() { return Style(strikethroughBit); }
        static constexpr Style code() { return Style(codeBit); }

        constexpr Style() = default;
        explicit constexpr Style(std::uint8_t raw) : rawValue(raw) {}
        constexpr Style(std::initializer_list<Style> members) {
            for (Style m : members) rawValue |= m.rawValue;
        }

        constexpr Style united(Style other) const { return Style(std::uint8_t(rawValue | other.rawValue)); }
        constexpr Style intersected(Style other) const { return Style(std::uint8_t(rawValue & other.rawValue)); }
        constexpr Style symmetricDifference(Style other) const {
            return Style(std::uint8_t(rawValue ^ other.rawValue));
        }
        constexpr Style subtracting(Style other) const { return Style(std::uint8_t(rawValue & ~other.rawValue)); }
        constexpr void insert(Style member) { rawValue |= member.rawValue; }
        constexpr void remove(Style member) { rawValue &= std::uint8_t(~member.rawValue); }
        constexpr bool contains(Style member) const { return (rawValue & member.rawValue) == member.rawValue; }
        constexpr bool isSubset(Style other) const { return (rawValue & ~other.rawValue) == 0; }
        constexpr bool isDisjoint(Style other) const { return (rawValue & other.rawValue) == 0; }
        constexpr bool isEmpty() const { return rawValue == 0; }

        constexpr bool operator==(const Style&) const = default;
    };

    struct Span {
        std::string text;
        Style style;
        bool operator==(const Span&) const = default;
    };

    // How a list item is marked.
    struct Number {
        int value = 0; // as written, leading zeros lost
        bool operator==(const Number&) const = default;
    };
    struct Checkbox {
        bool checked = false;
        bool operator==(const Checkbox&) const = default;
    };
    struct Bullet {
        bool operator==(const Bullet&) const = default;
    };
    using ListMarker = std::variant<Number, Checkbox, Bullet>;

    struct Heading {
        int level = 1; // 1 to 3
        std::vector<Span> spans;
        bool operator==(const Heading&) const = default;
    };
    struct Line {
        std::vector<Span> spans;
        bool operator==(const Line&) const = default;
    };
    struct ListItem {
        int depth = 0; // 0 to 4
        ListMarker marker;
        std::vector<Span> spans;
        bool operator==(const ListItem&) const = default;
    };
    struct Quote {
        std::vector<Span> spans;
        bool operator==(const Quote&) const = default;
    };
    struct Code {
        std::string text; // one line, never a line break
        bool operator==(const Code&) const = default;
    };
    struct Rule {
        bool operator==(const Rule&) const = default;
    };
    struct Gap {
        bool operator==(const Gap&) const = default;
    };
    using Block = std::variant<Heading, Line, ListItem, Quote, Code, Rule, Gap>;

    // Never a gap first or last, never two gaps in a row.
    std::vector<Block> blocks;

    MarkdownDocument() = default;
    explicit MarkdownDocument(std::string_view text) : blocks(parse(text)) {}

    // The block parser.
    static std::vector<Block> parse(std::string_view text);
    // The inline parser, for the text of one line without its line break.
    static std::vector<Span> spans(std::string_view line);
    // The same for the characters in [from, to) of a line whose character starts are known.
    static std::vector<Span> spans(const unicode::CharacterStarts& line, std::size_t from, std::size_t to);
    // The text of the first block with any, trimmed and cut to 40 characters; none when no block has text.
    static std::optional<std::string> title(std::string_view text);

    bool operator==(const MarkdownDocument&) const = default;
};

} // namespace quillop
