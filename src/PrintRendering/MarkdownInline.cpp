// The inline parser: strong, emphasis, strikethrough, code spans, links and escapes within one line.
#include "PrintRendering/MarkdownDocument.h"

#include "PrintRendering/Unicode.h"

#include <array>
#include <limits>

namespace quillop {

namespace {

using Style = MarkdownDocument::Style;
using Span = MarkdownDocument::Span;
constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

struct Marker {
    const char* character; // the marker is `length` of these
    std::size_t length;
    Style style;
    // "_" only opens and closes at word boundaries, so snake_case stays as typed.
    bool wordBound;
};
constexpr std::array<Marker, 5> markers{{
    {"*", 2, Style::strong(), false},
    {"_", 2, Style::strong(), false},
    {"~", 2, Style::strikethrough(), false},
    {"*", 1, Style::emphasis(), false},
    {"_", 1, Style::emphasis(), true},
}};

class InlineParser {
public:
    explicit InlineParser(std::span<const std::string> characters)
        : c_(characters), n_(characters.size()), nextBacktick_(nextTable("`")), nextBracket_(nextTable("]")),
          nextParen_(nextTable(")")) {}

    std::vector<Span> run() {
        std::size_t d = 0;
        while (d < n_) d = step(d);
        flush();
        return std::move(result_);
    }

private:
    // For every index k (0 … n), the first index at or after k holding the character, or none.
    std::vector<std::size_t> nextTable(const char* character) const {
        std::vector<std::size_t> table(n_ + 1, none);
        for (std::size_t k = n_; k-- > 0;) table[k] = c_[k] == character ? k : table[k + 1];
        return table;
    }

    bool isWhitespace(std::size_t i) const { return unicode::isWhitespace(unicode::firstScalar(c_[i])); }
    bool isWordCharacter(std::size_t i) const { return unicode::isLetterOrNumber(unicode::firstScalar(c_[i])); }
    // Absent, or neither a letter nor a number.
    bool isWordEnd(std::size_t i) const { return i >= n_ || !isWordCharacter(i); }

    bool matches(const Marker& m, std::size_t at) const {
        if (at + m.length > n_) return false;
        for (std::size_t i = 0; i < m.length; ++i)
            if (c_[at + i] != m.character) return false;
        return true;
    }

    // The last place where a marker could close, searched once per text.
    std::size_t lastCloser(std::size_t markerIndex) {
        auto& cached = closers_[markerIndex];
        if (cached) return *cached;
        const Marker& m = markers[markerIndex];
        cached = none;
        for (std::size_t k = n_; k-- > 1;) {
            if (matches(m, k) && !isWhitespace(k - 1) && (!m.wordBound || isWordEnd(k + m.length))) {
                cached = k;
                break;
            }
        }
        return *cached;
    }

    void flush() {
        if (pending_.empty()) return;
        if (!result_.empty() && result_.back().style == pendingStyle_)
            result_.back().text += pending_;
        else
            result_.push_back({std::move(pending_), pendingStyle_});
        pending_.clear();
    }

    std::size_t step(std::size_t d) {
        const std::string& here = c_[d];
        // An escaped punctuation mark or symbol is itself; a backslash before anything else stays.
        if (here == "\\" && d + 1 < n_ && unicode::isPunctuationOrSymbol(unicode::firstScalar(c_[d + 1]))) {
            pending_ += c_[d + 1];
            return d + 2;
        }
        // A code span of at least one character, uninterpreted and never merged with the span before.
        if (here == "`" && d + 1 < n_ && nextBacktick_[d + 1] != none && nextBacktick_[d + 1] >= d + 2) {
            const std::size_t close = nextBacktick_[d + 1];
            flush();
            std::string code;
            for (std::size_t i = d + 1; i < close; ++i) code += c_[i];
            result_.push_back({std::move(code), open_.united(Style::code())});
            return close + 1;
        }
        // A link or an image prints its text as it stands; the target is dropped.
        if (here == "[" || (here == "!" && d + 1 < n_ && c_[d + 1] == "[")) {
            const std::size_t j = here == "[" ? d : d + 1;
            const std::size_t close = nextBracket_[j];
            if (close != none && close + 1 < n_ && c_[close + 1] == "(" && nextParen_[close + 2] != none) {
                for (std::size_t i = j + 1; i < close; ++i) pending_ += c_[i];
                return nextParen_[close + 2] + 1;
            }
        }
        for (std::size_t i = 0; i < markers.size(); ++i) {
            const Marker& m = markers[i];
            if (!matches(m, d)) continue;
            const std::size_t after = d + m.length;
            if (!open_.contains(m.style)) {
                if (after >= n_ || isWhitespace(after)) continue;
                if (m.wordBound && d > 0 && isWordCharacter(d - 1)) continue;
                const std::size_t closer = lastCloser(i);
                if (closer == none || closer <= after) continue;
                flush();
                open_.insert(m.style);
            } else {
                if (d == 0 || isWhitespace(d - 1)) continue;
                if (m.wordBound && !isWordEnd(after)) continue;
                flush();
                open_.remove(m.style);
            }
            pendingStyle_ = open_;
            return after;
        }
        pending_ += here;
        return d + 1;
    }

    std::span<const std::string> c_;
    std::size_t n_;
    std::vector<std::size_t> nextBacktick_, nextBracket_, nextParen_;
    std::array<std::optional<std::size_t>, markers.size()> closers_;
    std::vector<Span> result_;
    std::string pending_;
    Style open_;
    Style pendingStyle_;
};

} // namespace

std::vector<Span> MarkdownDocument::spans(std::string_view line) {
    const std::vector<std::string> characters = unicode::characters(line);
    return spans(characters);
}

std::vector<Span> MarkdownDocument::spans(std::span<const std::string> characters) {
    return InlineParser(characters).run();
}

} // namespace quillop
