#include "PrintRendering/MarkdownBlockReader.h"
#include "PrintRendering/MarkdownDocument.h"

#include "PrintRendering/Unicode.h"

namespace quillop {

namespace {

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

bool isBlank(const std::string& character) {
    const char32_t c = unicode::firstScalar(character);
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
        const std::vector<std::string> characters = unicode::characters(*blockText);
        std::size_t first = 0;
        std::size_t last = characters.size();
        while (first < last && isBlank(characters[first])) ++first;
        while (last > first && isBlank(characters[last - 1])) --last;
        if (first == last) continue;
        const bool cut = last - first > maxCharacters;
        if (cut) last = first + maxCharacters - 1;
        std::string title;
        for (std::size_t i = first; i < last; ++i) title += characters[i];
        if (cut) title += "\u2026";
        return title;
    }
    return std::nullopt;
}

} // namespace quillop
