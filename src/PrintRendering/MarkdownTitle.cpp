/*
 * Derives a short title from markdown text. Blocks are pulled one at a time from the block reader,
 * a visitor turns each into plain text, and the first one with characters left after trimming ends
 * the search. The result is a slice of that block's text, so markup the parser took out does not
 * appear in it.
 */
#include "PrintRendering/MarkdownBlockReader.h"
#include "PrintRendering/MarkdownDocument.h"

#include "PrintRendering/Unicode.h"

namespace quillop {

namespace {

// Blocks without text of their own answer nullopt, while a block whose text happens to be empty
// answers an empty string; title() passes over both, at different steps.
struct BlockText {
    std::optional<std::string> operator()(const MarkdownDocument::Heading& b) const { return joined(b.spans); }
    std::optional<std::string> operator()(const MarkdownDocument::Line& b) const { return joined(b.spans); }
    std::optional<std::string> operator()(const MarkdownDocument::ListItem& b) const { return joined(b.spans); }
    std::optional<std::string> operator()(const MarkdownDocument::Quote& b) const { return joined(b.spans); }
    std::optional<std::string> operator()(const MarkdownDocument::Code& b) const { return b.text; }
    std::optional<std::string> operator()(const MarkdownDocument::Rule&) const { return std::nullopt; }
    std::optional<std::string> operator()(const MarkdownDocument::Gap&) const { return std::nullopt; }

    static std::string joined(const std::vector<MarkdownDocument::Span>& spans) {
        std::string out;
        for (const auto& s : spans) out += s.text;
        return out;
    }
};

bool isBlank(const unicode::CharacterStarts& text, std::size_t at) {
    const char32_t c = text.firstScalar(at);
    return c == U'\t' || unicode::isSpaceSeparator(c);
}

} // namespace

std::optional<std::string> MarkdownDocument::title(std::string_view text) {
    constexpr std::size_t maxCharacters = 40;
    // Read only as far as the first block with text.
    MarkdownBlockReader reader(text);
    while (const std::optional<Block> block = reader.next()) {
        const auto blockText = std::visit(BlockText{}, *block);
        if (!blockText) continue;
        // Counted a character at a time, and no further than the title goes: a block's text may be long.
        const unicode::CharacterStarts characters(*blockText);
        std::size_t first = 0;
        std::size_t last = characters.end();
        while (first < last && isBlank(characters, first)) first = characters.next(first);
        while (last > first && isBlank(characters, characters.previous(last))) last = characters.previous(last);
        // A block can be there with nothing to show, such as a bare bullet or an empty line inside
        // a code fence, so the search goes on.
        if (first == last) continue;
        // Up to the 40th character; when more follow, up to the 39th and an ellipsis.
        std::size_t end = first;
        // Both are offsets while count is in characters. With 41 characters the loop stops with
        // end after the 40th, still short of last, so the slice ends at cut, after the 39th. With
        // exactly 40, end equals last and nothing is cut.
        std::size_t cut = first;
        for (std::size_t count = 0; end < last && count < maxCharacters;) {
            end = characters.next(end);
            if (++count == maxCharacters - 1) cut = end;
        }
        if (end < last) return blockText->substr(first, cut - first) + "\u2026";
        return blockText->substr(first, end - first);
    }
    return std::nullopt;
}

} // namespace quillop
