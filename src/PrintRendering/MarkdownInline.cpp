// The inline parser: strong, emphasis, strikethrough, code spans, links and escapes within one line.
#include "PrintRendering/MarkdownDocument.h"

#include "PrintRendering/Unicode.h"

#include <array>
#include <cstring>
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

// Works on byte positions of the line's characters: nothing is kept per character, so a long line costs no more
// than its spans.
class InlineParser {
public:
    InlineParser(const unicode::CharacterStarts& line, std::size_t from, std::size_t to)
        : c_(line), from_(from), to_(to) {}

    std::vector<Span> run() {
        std::size_t d = from_;
        while (d < to_) d = step(d);
        flush();
        return std::move(result_);
    }

private:
    // The first character `c` at or after a position, or none. The parser asks for each character at positions
    // that never go back, so the last answer serves until the parser passes it and the line is read once.
    struct NextOf {
        char c;
        std::size_t askedFrom = none;
        std::size_t found = none;
    };
    std::size_t nextOf(NextOf& table, std::size_t at) const {
        if (table.askedFrom != none && table.askedFrom <= at && (table.found == none || at <= table.found))
            return table.found;
        const std::size_t found = c_.find(table.c, at, to_);
        table.askedFrom = at;
        table.found = found == to_ ? none : found;
        return table.found;
    }

    std::size_t next(std::size_t at) const { return c_.next(at); }
    bool isWhitespace(std::size_t at) const { return unicode::isWhitespace(c_.firstScalar(at)); }
    bool isWordCharacter(std::size_t at) const { return unicode::isLetterOrNumber(c_.firstScalar(at)); }
    // Absent, or neither a letter nor a number.
    bool isWordEnd(std::size_t at) const { return at >= to_ || !isWordCharacter(at); }

    // The marker's characters start at `at`; answers the position after them, or none.
    std::size_t matches(const Marker& m, std::size_t at) const {
        for (std::size_t i = 0; i < m.length; ++i, ++at)
            if (at >= to_ || !c_.is(at, *m.character)) return none;
        return at;
    }

    // The last place where a marker could close, searched once per text.
    std::size_t lastCloser(std::size_t markerIndex) {
        auto& cached = closers_[markerIndex];
        if (cached) return *cached;
        const Marker& m = markers[markerIndex];
        cached = none;
        // Only a marker's own byte can begin it; the first character of the line cannot close.
        const std::size_t first = from_ < to_ ? next(from_) : to_;
        for (std::size_t k = to_; k > first;) {
            const void* hit = memrchr(c_.text().data() + first, *m.character, k - first);
            if (!hit) break;
            k = std::size_t(static_cast<const char*>(hit) - c_.text().data());
            const std::size_t after = c_.isStart(k) ? matches(m, k) : none;
            if (after != none && !isWhitespace(c_.previous(k)) && (!m.wordBound || isWordEnd(after))) {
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

    std::string_view between(std::size_t from, std::size_t to) const { return c_.text().substr(from, to - from); }

    // The end of the run of characters from `at` on that no rule can start at: none of them is one of the
    // bytes that every rule begins with (a rule's character is always one ASCII byte of its own).
    std::size_t ordinaryRun(std::size_t at) const {
        static constexpr std::string_view special = "\\`[!*_~";
        const std::string_view text = c_.text();
        std::size_t p = at;
        while (p < to_ && special.find(text[p]) == std::string_view::npos) ++p;
        return p == to_ || c_.isStart(p) ? p : c_.previous(p);
    }

    std::size_t step(std::size_t d) {
        if (const std::size_t run = ordinaryRun(d); run > d) {
            pending_ += between(d, run);
            return run;
        }
        const std::size_t d1 = next(d);
        // An escaped punctuation mark or symbol is itself; a backslash before anything else stays.
        if (c_.is(d, '\\') && d1 < to_ && unicode::isPunctuationOrSymbol(c_.firstScalar(d1))) {
            pending_ += c_.character(d1);
            return next(d1);
        }
        // A code span of at least one character, uninterpreted and never merged with the span before.
        if (c_.is(d, '`') && d1 < to_) {
            const std::size_t close = nextOf(nextBacktick_, d1);
            if (close != none && close != d1) {
                flush();
                result_.push_back({std::string(between(d1, close)), open_.united(Style::code())});
                return next(close);
            }
        }
        // A link or an image prints its text as it stands; the target is dropped.
        if (c_.is(d, '[') || (c_.is(d, '!') && d1 < to_ && c_.is(d1, '['))) {
            const std::size_t j = c_.is(d, '[') ? d : d1;
            const std::size_t close = nextOf(nextBracket_, j);
            const std::size_t open = close == none ? to_ : next(close);
            if (open < to_ && c_.is(open, '(')) {
                const std::size_t end = next(open) < to_ ? nextOf(nextParen_, next(open)) : none;
                if (end != none) {
                    pending_ += between(next(j), close);
                    return next(end);
                }
            }
        }
        for (std::size_t i = 0; i < markers.size(); ++i) {
            const Marker& m = markers[i];
            const std::size_t after = matches(m, d);
            if (after == none) continue;
            if (!open_.contains(m.style)) {
                if (after >= to_ || isWhitespace(after)) continue;
                if (m.wordBound && d > from_ && isWordCharacter(c_.previous(d))) continue;
                const std::size_t closer = lastCloser(i);
                if (closer == none || closer <= after) continue;
                flush();
                open_.insert(m.style);
            } else {
                if (d == from_ || isWhitespace(c_.previous(d))) continue;
                if (m.wordBound && !isWordEnd(after)) continue;
                flush();
                open_.remove(m.style);
            }
            pendingStyle_ = open_;
            return after;
        }
        pending_ += between(d, d1);
        return d1;
    }

    const unicode::CharacterStarts& c_;
    std::size_t from_;
    std::size_t to_;
    NextOf nextBacktick_{'`'}, nextBracket_{']'}, nextParen_{')'};
    std::array<std::optional<std::size_t>, markers.size()> closers_;
    std::vector<Span> result_;
    std::string pending_;
    Style open_;
    Style pendingStyle_;
};

} // namespace

std::vector<Span> MarkdownDocument::spans(std::string_view line) {
    const std::string text = unicode::repaired(line);
    return spans(unicode::CharacterStarts(text), 0, text.size());
}

std::vector<Span> MarkdownDocument::spans(const unicode::CharacterStarts& line, std::size_t from, std::size_t to) {
    return InlineParser(line, from, to).run();
}

} // namespace quillop
