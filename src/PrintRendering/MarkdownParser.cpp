// The block parser: every line of the text is one block.
#include "PrintRendering/MarkdownBlockReader.h"
#include "PrintRendering/MarkdownDocument.h"

#include "PrintRendering/Unicode.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace quillop {

namespace {

using Block = MarkdownDocument::Block;

// The characters [from, to) of a line.
struct Characters {
    const unicode::CharacterStarts* line;
    std::size_t from;
    std::size_t to;

    bool empty() const { return from >= to; }
    // The position of the character `count` characters on, or the end.
    std::size_t after(std::size_t count) const {
        std::size_t at = from;
        for (; count > 0 && at < to; --count) at = line->next(at);
        return at;
    }
    // Whether the character `index` characters on is exactly `c`.
    bool has(std::size_t index, char c) const {
        const std::size_t at = after(index);
        return at < to && line->is(at, c);
    }
    bool beginsWithThree(char c) const { return has(0, c) && has(1, c) && has(2, c); }
    Characters startingAt(std::size_t at) const { return {line, at, to}; }
    Characters withoutLast() const { return {line, from, line->previous(to)}; }
    std::vector<MarkdownDocument::Span> spans() const { return MarkdownDocument::spans(*line, from, to); }
};

bool isDigitAt(const unicode::CharacterStarts& line, std::size_t at) {
    const char c = line.text()[at];
    return c >= '0' && c <= '9' && line.is(at, c);
}

Characters withoutLeadingSpaces(Characters text) {
    while (!text.empty() && text.line->is(text.from, ' ')) text.from = text.line->next(text.from);
    return text;
}

// "#" to "######", then a space or the end. Closing "#"s and trailing whitespace are not part of the text.
std::optional<MarkdownDocument::Heading> heading(Characters content) {
    const unicode::CharacterStarts& line = *content.line;
    std::size_t count = 0;
    std::size_t at = content.from;
    for (; at < content.to && line.is(at, '#'); at = line.next(at)) ++count;
    if (count == 0 || count > 6) return std::nullopt;
    if (at < content.to && !line.is(at, ' ')) return std::nullopt;
    Characters rest = withoutLeadingSpaces(content.startingAt(at));
    while (!rest.empty() && line.is(line.previous(rest.to), '#')) rest = rest.withoutLast();
    while (!rest.empty() && unicode::isWhitespace(line.firstScalar(line.previous(rest.to)))) rest = rest.withoutLast();
    return MarkdownDocument::Heading{int(std::min<std::size_t>(count, 3)), rest.spans()};
}

// Three or more of one of "-", "*", "_", spaces between them allowed (tabs not).
bool isRule(Characters content) {
    const unicode::CharacterStarts& line = *content.line;
    std::size_t count = 0;
    char first = 0;
    for (std::size_t at = content.from; at < content.to; at = line.next(at)) {
        if (line.is(at, ' ')) continue;
        if (!first) {
            if (!line.is(at, '-') && !line.is(at, '*') && !line.is(at, '_')) return false;
            first = line.text()[at];
        } else if (!line.is(at, first)) {
            return false;
        }
        ++count;
    }
    return count >= 3;
}

// ">" runs make one quote, not nested ones.
std::optional<MarkdownDocument::Quote> quote(Characters content) {
    const unicode::CharacterStarts& line = *content.line;
    if (!content.has(0, '>')) return std::nullopt;
    std::size_t at = content.from;
    while (at < content.to && line.is(at, '>')) at = line.next(at);
    if (at < content.to && line.is(at, ' ')) at = line.next(at);
    return MarkdownDocument::Quote{content.startingAt(at).spans()};
}

// "[ ]", "[x]" or "[X]", then a space or the end; answers whether it is ticked and the text after it.
std::optional<std::pair<bool, Characters>> checkbox(Characters text) {
    if (!text.has(0, '[') || !text.has(2, ']')) return std::nullopt;
    if (!text.has(1, ' ') && !text.has(1, 'x') && !text.has(1, 'X')) return std::nullopt;
    const std::size_t rest = text.after(3);
    if (rest < text.to && !text.line->is(rest, ' ')) return std::nullopt;
    return std::pair{!text.has(1, ' '), withoutLeadingSpaces(text.startingAt(rest))};
}

struct ItemStart {
    MarkdownDocument::ListMarker marker;
    Characters text;
};

// A bullet ("-", "*", "+") or a number of 1 to 9 digits with "." or ")", then a space or the end; a checkbox
// after it takes the marker's place. A checkbox without a bullet is an item too.
std::optional<ItemStart> itemStart(Characters content) {
    const unicode::CharacterStarts& line = *content.line;
    std::optional<MarkdownDocument::ListMarker> marker;
    Characters rest = content;
    if (content.has(0, '-') || content.has(0, '*') || content.has(0, '+')) {
        marker = MarkdownDocument::Bullet{};
        rest = content.startingAt(content.after(1));
    } else {
        std::size_t digits = 0;
        std::size_t at = content.from;
        for (; at < content.to && isDigitAt(line, at); at = line.next(at)) ++digits;
        if (digits >= 1 && digits <= 9 && at < content.to && (line.is(at, '.') || line.is(at, ')'))) {
            int value = 0;
            for (std::size_t i = 0; i < digits; ++i) value = value * 10 + (line.text()[content.from + i] - '0');
            marker = MarkdownDocument::Number{value};
            rest = content.startingAt(line.next(at));
        }
    }
    if (marker) {
        if (!rest.empty() && !line.is(rest.from, ' ')) return std::nullopt;
        rest = withoutLeadingSpaces(rest);
        if (auto box = checkbox(rest)) return ItemStart{MarkdownDocument::Checkbox{box->first}, box->second};
        return ItemStart{*marker, rest};
    }
    if (auto box = checkbox(content)) return ItemStart{MarkdownDocument::Checkbox{box->first}, box->second};
    return std::nullopt;
}

// The nesting level of an item at an indent: deeper than the item before goes one level down, back at an
// earlier indent returns to that level, between two levels makes a new level below the shallower one.
int depth(std::vector<std::int64_t>& indents, std::int64_t indent) {
    while (!indents.empty() && indents.back() > indent) indents.pop_back();
    if (indents.empty() || indents.back() != indent) indents.push_back(indent);
    return int(std::min<std::size_t>(indents.size() - 1, 4));
}

} // namespace

std::vector<Block> MarkdownDocument::parse(std::string_view text) {
    std::vector<Block> result;
    MarkdownBlockReader reader(text);
    while (std::optional<Block> block = reader.next()) result.push_back(std::move(*block));
    return result;
}

MarkdownBlockReader::MarkdownBlockReader(std::string_view text) : text_(text) {}

std::optional<std::string_view> MarkdownBlockReader::nextLine() {
    if (atEnd_) return std::nullopt;
    for (std::size_t i = position_; i < text_.size(); ++i) {
        const std::size_t breakLength = unicode::lineBreakAt(text_, i);
        if (breakLength == 0) continue;
        const std::string_view line = text_.substr(position_, i - position_);
        position_ = i + breakLength;
        return line;
    }
    // n breaks give n + 1 lines: the last runs to the end, empty or not.
    atEnd_ = true;
    return text_.substr(position_);
}

std::optional<Block> MarkdownBlockReader::next() {
    if (held_) return std::exchange(held_, std::nullopt);
    while (std::optional<std::string_view> rawLine = nextLine()) {
        if (inspect_) inspect_(*rawLine, fence_.has_value());
        std::optional<Block> block = lineBlock(*rawLine);
        if (!block) continue;
        if (std::holds_alternative<MarkdownDocument::Gap>(*block)) {
            // A gap only between two blocks: one for a run of blank lines, none first or last.
            gapPending_ = started_;
            continue;
        }
        started_ = true;
        if (std::exchange(gapPending_, false)) {
            held_ = std::move(block);
            return Block{MarkdownDocument::Gap{}};
        }
        return block;
    }
    return std::nullopt;
}

std::optional<Block> MarkdownBlockReader::lineBlock(std::string_view rawLine) {
    // Composition never reaches across a line break, so each line is composed on its own. Plain ASCII needs none
    // and is read where it lies.
    std::string composed;
    std::string_view normalized = rawLine;
    if (!unicode::isASCII(rawLine)) normalized = composed = unicode::composed(rawLine);
    const unicode::CharacterStarts line(normalized);
    std::size_t end = line.end();
    while (end > 0 && unicode::isWhitespace(line.firstScalar(line.previous(end)))) end = line.previous(end);
    std::size_t start = 0;
    std::int64_t indent = 0;
    for (; start < end && (line.is(start, ' ') || line.is(start, '\t')); start = line.next(start))
        indent += line.is(start, '\t') ? 4 : 1;
    const Characters content{&line, start, end};

    if (fence_) {
        if (content.beginsWithThree(*fence_)) {
            fence_.reset();
            return std::nullopt;
        }
        return MarkdownDocument::Code{std::string(normalized.substr(0, end))};
    }
    if (content.empty()) return MarkdownDocument::Gap{};
    if (content.beginsWithThree('`') || content.beginsWithThree('~')) {
        fence_ = line.text()[start];
        return std::nullopt;
    }
    // List items keep the list's nesting; every other block starts a new list.
    std::optional<Block> block;
    if (auto found = heading(content)) {
        block = std::move(*found);
    } else if (isRule(content)) {
        block = MarkdownDocument::Rule{};
    } else if (auto found = quote(content)) {
        block = std::move(*found);
    } else if (auto item = itemStart(content)) {
        return MarkdownDocument::ListItem{depth(indents_, indent), item->marker, item->text.spans()};
    } else {
        block = MarkdownDocument::Line{content.spans()};
    }
    indents_.clear();
    return block;
}

} // namespace quillop
