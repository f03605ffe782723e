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
using Characters = std::span<const std::string>;

bool beginsWith(Characters text, std::initializer_list<const char*> prefix) {
    if (text.size() < prefix.size()) return false;
    std::size_t i = 0;
    for (const char* p : prefix)
        if (text[i++] != p) return false;
    return true;
}

bool isDigit(const std::string& c) {
    return c.size() == 1 && c[0] >= '0' && c[0] <= '9';
}

std::string joined(Characters text) {
    std::string out;
    for (const auto& c : text) out += c;
    return out;
}

Characters withoutLeadingSpaces(Characters text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == " ") ++i;
    return text.subspan(i);
}

// "#" to "######", then a space or the end. Closing "#"s and trailing whitespace are not part of the text.
std::optional<MarkdownDocument::Heading> heading(Characters content) {
    std::size_t count = 0;
    while (count < content.size() && content[count] == "#") ++count;
    if (count == 0 || count > 6) return std::nullopt;
    if (count < content.size() && content[count] != " ") return std::nullopt;
    Characters rest = withoutLeadingSpaces(content.subspan(count));
    while (!rest.empty() && rest.back() == "#") rest = rest.first(rest.size() - 1);
    while (!rest.empty() && unicode::isWhitespace(unicode::firstScalar(rest.back())))
        rest = rest.first(rest.size() - 1);
    return MarkdownDocument::Heading{int(std::min<std::size_t>(count, 3)), MarkdownDocument::spans(rest)};
}

// Three or more of one of "-", "*", "_", spaces between them allowed (tabs not).
bool isRule(Characters content) {
    std::size_t count = 0;
    const std::string* first = nullptr;
    for (const auto& c : content) {
        if (c == " ") continue;
        if (!first) {
            if (c != "-" && c != "*" && c != "_") return false;
            first = &c;
        } else if (c != *first) {
            return false;
        }
        ++count;
    }
    return count >= 3;
}

// ">" runs make one quote, not nested ones.
std::optional<MarkdownDocument::Quote> quote(Characters content) {
    if (content.empty() || content[0] != ">") return std::nullopt;
    std::size_t i = 0;
    while (i < content.size() && content[i] == ">") ++i;
    if (i < content.size() && content[i] == " ") ++i;
    return MarkdownDocument::Quote{MarkdownDocument::spans(content.subspan(i))};
}

// "[ ]", "[x]" or "[X]", then a space or the end; answers whether it is ticked and the text after it.
std::optional<std::pair<bool, Characters>> checkbox(Characters text) {
    if (text.size() < 3 || text[0] != "[" || text[2] != "]") return std::nullopt;
    if (text[1] != " " && text[1] != "x" && text[1] != "X") return std::nullopt;
    if (text.size() > 3 && text[3] != " ") return std::nullopt;
    return std::pair{text[1] != " ", withoutLeadingSpaces(text.subspan(3))};
}

struct ItemStart {
    MarkdownDocument::ListMarker marker;
    Characters text;
};

// A bullet ("-", "*", "+") or a number of 1 to 9 digits with "." or ")", then a space or the end; a checkbox
// after it takes the marker's place. A checkbox without a bullet is an item too.
std::optional<ItemStart> itemStart(Characters content) {
    std::optional<MarkdownDocument::ListMarker> marker;
    Characters rest;
    if (content[0] == "-" || content[0] == "*" || content[0] == "+") {
        marker = MarkdownDocument::Bullet{};
        rest = content.subspan(1);
    } else {
        std::size_t digits = 0;
        while (digits < content.size() && isDigit(content[digits])) ++digits;
        if (digits >= 1 && digits <= 9 && digits < content.size() &&
            (content[digits] == "." || content[digits] == ")")) {
            int value = 0;
            for (std::size_t i = 0; i < digits; ++i) value = value * 10 + (content[i][0] - '0');
            marker = MarkdownDocument::Number{value};
            rest = content.subspan(digits + 1);
        }
    }
    if (marker) {
        if (!rest.empty() && rest[0] != " ") return std::nullopt;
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
    // Composition never reaches across a line break, so each line is composed on its own.
    const std::string normalized = unicode::composed(rawLine);
    std::vector<std::string> line = unicode::characters(normalized);
    while (!line.empty() && unicode::isWhitespace(unicode::firstScalar(line.back()))) line.pop_back();
    std::size_t start = 0;
    std::int64_t indent = 0;
    while (start < line.size() && (line[start] == " " || line[start] == "\t")) indent += line[start++] == "\t" ? 4 : 1;
    const Characters content = Characters(line).subspan(start);

    if (fence_) {
        if (content.size() >= 3 && std::equal(fence_->begin(), fence_->end(), content.begin())) {
            fence_.reset();
            return std::nullopt;
        }
        return MarkdownDocument::Code{joined(line)};
    }
    if (content.empty()) return MarkdownDocument::Gap{};
    if (beginsWith(content, {"`", "`", "`"}) || beginsWith(content, {"~", "~", "~"})) {
        fence_ = std::vector<std::string>(content.begin(), content.begin() + 3);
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
        return MarkdownDocument::ListItem{depth(indents_, indent), item->marker, MarkdownDocument::spans(item->text)};
    } else {
        block = MarkdownDocument::Line{MarkdownDocument::spans(content)};
    }
    indents_.clear();
    return block;
}

} // namespace quillop
