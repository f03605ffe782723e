#include "PrintRendering/MarkdownWrap.h"

#include "PrintRendering/Unicode.h"

#include <optional>

namespace quillop {

namespace {

// Fills lines character by character; a character that no longer fits starts a new line, unless the line is
// empty (a single character wider than the line stands alone).
struct LineFiller {
    const Face& face;
    int maxWidth;
    std::vector<StyledLine> lines;
    StyledLine current;
    int width = 0;

    void close() {
        if (current.empty()) return;
        lines.push_back(std::move(current));
        current.clear();
        width = 0;
    }
    void place(const StyledCharacter& c) {
        const int w = face.advance(c.character);
        if (!current.empty() && width + w > maxWidth) close();
        current.push_back(c);
        width += w;
    }
    std::vector<StyledLine> finish() {
        close();
        return std::move(lines);
    }
};

struct Word {
    std::optional<MarkdownDocument::Style> separator; // the style of the whitespace before the word
    StyledLine characters;
};

} // namespace

StyledLine styledCharacters(const std::vector<MarkdownDocument::Span>& spans, MarkdownDocument::Style extra) {
    StyledLine out;
    for (const auto& span : spans)
        for (std::string& c : unicode::characters(span.text)) out.push_back({std::move(c), span.style.united(extra)});
    return out;
}

std::string expandTabs(std::string_view text) {
    std::string out;
    std::size_t count = 0;
    for (const std::string& c : unicode::characters(text)) {
        if (c == "\t") {
            do {
                out += ' ';
                ++count;
            } while (count % 4 != 0);
        } else {
            out += c;
            ++count;
        }
    }
    return out;
}

std::vector<StyledLine> wrapWords(const StyledLine& characters, const Face& face, int maxWidth) {
    std::vector<Word> words;
    std::optional<MarkdownDocument::Style> pendingSeparator;
    bool inWord = false;
    for (const auto& c : characters) {
        if (unicode::isWhitespace(unicode::firstScalar(c.character))) {
            pendingSeparator = c.style;
            inWord = false;
        } else {
            if (!inWord) {
                words.push_back({pendingSeparator, {}});
                pendingSeparator.reset();
                inWord = true;
            }
            words.back().characters.push_back(c);
        }
    }

    const int spaceWidth = face.advance(U' ');
    LineFiller filler{face, maxWidth, {}, {}, 0};
    for (const Word& word : words) {
        int wordWidth = 0;
        for (const auto& c : word.characters) wordWidth += face.advance(c.character);
        if (!filler.current.empty() && word.separator && filler.width + spaceWidth + wordWidth <= maxWidth) {
            filler.current.push_back({" ", *word.separator});
            filler.width += spaceWidth;
        } else {
            filler.close();
        }
        for (const auto& c : word.characters) filler.place(c);
    }
    return filler.finish();
}

std::vector<StyledLine> wrapCharacters(const StyledLine& characters, const Face& face, int maxWidth) {
    LineFiller filler{face, maxWidth, {}, {}, 0};
    for (const auto& c : characters) filler.place(c);
    return filler.finish();
}

} // namespace quillop
