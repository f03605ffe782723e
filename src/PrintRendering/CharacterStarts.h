#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillop::unicode {

// Where each user-perceived character (grapheme cluster) of a UTF-8 text begins, so that a long text is read
// character by character without a string, or an entry of any kind, per character: plain ASCII without CR needs
// nothing, since every byte is a character; any other text keeps one bit per byte. Positions are byte offsets;
// the end of the text counts as a start. The characters are those of unicode::characters. The text must be
// valid UTF-8 (unicode::repaired makes it so) and outlive this object.
class CharacterStarts {
public:
    explicit CharacterStarts(std::string_view utf8);

    std::string_view text() const { return text_; }
    std::size_t end() const { return text_.size(); }

    bool isStart(std::size_t at) const;
    // The start of the character after the one that starts at `at` (< end()).
    std::size_t next(std::size_t at) const;
    // The start of the character that ends at `at` (> 0, a start).
    std::size_t previous(std::size_t at) const;
    // The character that starts at `at`, and its first scalar.
    std::string_view character(std::size_t at) const { return text_.substr(at, next(at) - at); }
    char32_t firstScalar(std::size_t at) const;
    // Whether the character that starts at `at` is exactly the ASCII character `c`, nothing joined to it.
    bool is(std::size_t at, char c) const { return at < end() && text_[at] == c && isStart(at) && isStart(at + 1); }
    // The first character exactly `c` that starts in [from, to), or `to` when there is none.
    std::size_t find(char c, std::size_t from, std::size_t to) const;

private:
    std::string_view text_;
    // Bit i set: a character starts at byte i. Empty when every byte starts one.
    std::vector<std::uint64_t> starts_;
};

// The text itself when it is valid UTF-8, else with every invalid sequence read as U+FFFD the way Qt reads it.
std::string repaired(std::string_view utf8);

} // namespace quillop::unicode
