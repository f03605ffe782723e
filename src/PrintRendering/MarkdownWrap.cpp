/*
 * Breaks styled text into lines of a given width, either between words or at any character. A
 * reader walks the characters across the pieces of text, and a filler gathers them with their
 * styles and hands each line to the sink as it closes, so a sink that throws ends the wrapping
 * there. The count of lines handed out is returned, and it is zero when there was nothing to
 * place.
 */
#include "PrintRendering/MarkdownWrap.h"

#include "PrintRendering/CharacterStarts.h"
#include "PrintRendering/Unicode.h"

#include <optional>

namespace quillop {

namespace {

using Style = MarkdownDocument::Style;

// Reads the characters of styled texts in order; a position can be kept and read from again.
class StyledReader {
public:
    // Positions given out are settled: they stand on a character, or have text equal to the number
    // of texts, which is the end. The accessors index without a check, so test atEnd() first.
    struct Position {
        std::size_t text = 0;
        std::size_t at = 0;
    };

    explicit StyledReader(std::span<const StyledText> texts) : texts_(texts) {
        starts_.reserve(texts.size());
        for (const StyledText& t : texts) starts_.emplace_back(t.text);
    }

    Position begin() const { return settled({}); }
    bool atEnd(Position p) const { return p.text >= texts_.size(); }
    Position next(Position p) const {
        p.at = starts_[p.text].next(p.at);
        return settled(p);
    }
    std::string_view character(Position p) const { return starts_[p.text].character(p.at); }
    char32_t scalar(Position p) const { return starts_[p.text].firstScalar(p.at); }
    Style style(Position p) const { return texts_[p.text].style; }
    StyledCharacter styled(Position p) const { return {std::string(character(p)), style(p)}; }

private:
    // Past the end of a text: the start of the next one that has any characters.
    Position settled(Position p) const {
        while (p.text < texts_.size() && p.at >= starts_[p.text].end()) p = {p.text + 1, 0};
        return p;
    }

    // Only a view, so the array of texts must outlive the reader. starts_ runs parallel to it, one
    // entry per text.
    std::span<const StyledText> texts_;
    std::vector<unicode::CharacterStarts> starts_;
};

// Fills lines character by character; a character that no longer fits starts a new line, unless the line is
// empty (a single character wider than the line stands alone). Each full line goes to the sink at once.
struct LineFiller {
    const Face& face;
    int maxWidth;
    const LineSink& onLine;
    StyledLine current;
    int width = 0;
    std::size_t lines = 0;

    // An empty line is neither handed out nor counted, so closing again, or before the first word,
    // does nothing.
    void close() {
        if (current.empty()) return;
        onLine(current);
        ++lines;
        current.clear();
        width = 0;
    }
    // The test comes before the character is added. With a width of 20 and advances of 8, two
    // characters make 16 and a third would make 24, so it opens the next line.
    void place(StyledCharacter c) {
        const int w = face.advance(c.character);
        if (!current.empty() && width + w > maxWidth) close();
        current.push_back(std::move(c));
        width += w;
    }
    std::size_t finish() {
        close();
        return lines;
    }
};

std::vector<StyledText> eachCharacter(const StyledLine& characters) {
    std::vector<StyledText> texts;
    texts.reserve(characters.size());
    for (const StyledCharacter& c : characters) texts.push_back({c.character, c.style});
    return texts;
}

// Each line is copied in the sink because the filler clears and refills the same one afterwards.
std::vector<StyledLine> collected(const StyledLine& characters,
                                  std::size_t (*wrap)(std::span<const StyledText>, const Face&, int, const LineSink&),
                                  const Face& face, int maxWidth) {
    std::vector<StyledLine> lines;
    wrap(eachCharacter(characters), face, maxWidth, [&lines](const StyledLine& line) { lines.push_back(line); });
    return lines;
}

} // namespace

std::vector<StyledText> styledTexts(const std::vector<MarkdownDocument::Span>& spans, Style extra) {
    std::vector<StyledText> texts;
    texts.reserve(spans.size());
    for (const auto& span : spans) texts.push_back({span.text, span.style.united(extra)});
    return texts;
}

StyledLine styledCharacters(const std::vector<MarkdownDocument::Span>& spans, Style extra) {
    const std::vector<StyledText> texts = styledTexts(spans, extra);
    const StyledReader reader(texts);
    StyledLine out;
    for (auto p = reader.begin(); !reader.atEnd(p); p = reader.next(p)) out.push_back(reader.styled(p));
    return out;
}

// Tab stops lie every 4 characters, counted from the start of the text. In "ab", tab, "c" the tab
// becomes 2 spaces; at a count of 4 it becomes 4, since a tab gives at least one.
std::string expandTabs(std::string_view text) {
    const unicode::CharacterStarts characters(text);
    std::string out;
    std::size_t count = 0;
    for (std::size_t at = 0; at < characters.end(); at = characters.next(at)) {
        if (characters.is(at, '\t')) {
            do {
                out += ' ';
                ++count;
            } while (count % 4 != 0);
        } else {
            out += characters.character(at);
            ++count;
        }
    }
    return out;
}

// A run of whitespace shrinks to one space between words and vanishes at the start or end of a
// line. A word may run across several texts and change style midway, because only whitespace ends
// it.
std::size_t wrapWords(std::span<const StyledText> texts, const Face& face, int maxWidth, const LineSink& onLine) {
    const StyledReader reader(texts);
    const int spaceWidth = face.advance(U' ');
    LineFiller filler{face, maxWidth, onLine, {}, 0, 0};
    // The style of the whitespace before the next word (its last character), if any came.
    std::optional<Style> separator;
    auto p = reader.begin();
    while (!reader.atEnd(p)) {
        if (unicode::isWhitespace(reader.scalar(p))) {
            separator = reader.style(p);
            p = reader.next(p);
            continue;
        }
        // One word: measured first, then placed.
        const auto wordStart = p;
        int wordWidth = 0;
        for (; !reader.atEnd(p) && !unicode::isWhitespace(reader.scalar(p)); p = reader.next(p))
            wordWidth += face.advance(reader.scalar(p));
        // The space counts towards the fit. With a width of 80 and advances of 8, a line of 5
        // characters takes a 4-letter word (40 + 8 + 32 = 80), but a 5-letter one closes the line
        // and the space is dropped.
        if (!filler.current.empty() && separator && filler.width + spaceWidth + wordWidth <= maxWidth) {
            filler.current.push_back({" ", *separator});
            filler.width += spaceWidth;
        } else {
            filler.close();
        }
        separator.reset();
        // A word wider than the line is split here by place(). Its tail stays in the open line, so
        // the next word can still join it.
        for (auto c = wordStart; c.text != p.text || c.at != p.at; c = reader.next(c)) filler.place(reader.styled(c));
    }
    return filler.finish();
}

// Whitespace is placed like any other character, which keeps the indentation and inner spacing of
// code.
std::size_t wrapCharacters(std::span<const StyledText> texts, const Face& face, int maxWidth, const LineSink& onLine) {
    const StyledReader reader(texts);
    LineFiller filler{face, maxWidth, onLine, {}, 0, 0};
    for (auto p = reader.begin(); !reader.atEnd(p); p = reader.next(p)) filler.place(reader.styled(p));
    return filler.finish();
}

std::vector<StyledLine> wrapWords(const StyledLine& characters, const Face& face, int maxWidth) {
    // The parameter type of collected() picks the overload that takes a sink, so this does not
    // call itself.
    return collected(characters, &wrapWords, face, maxWidth);
}

std::vector<StyledLine> wrapCharacters(const StyledLine& characters, const Face& face, int maxWidth) {
    return collected(characters, &wrapCharacters, face, maxWidth);
}

} // namespace quillop
