#pragma once

#include "PrintRendering/MarkdownDocument.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillop {

// Parses a markdown text one block at a time, in order: what MarkdownDocument::parse gives, without holding the
// blocks that nobody has asked for yet. A layout that stops early never reads the rest of the text. The text
// must outlive the reader.
class MarkdownBlockReader {
public:
    explicit MarkdownBlockReader(std::string_view text);

    // The next block; none after the last. Never a gap first or last, never two gaps in a row.
    std::optional<MarkdownDocument::Block> next();
    // Has `inspect` see each line, and whether it lies in a code fence, before the line is parsed; it may throw
    // to end the reading there.
    void inspectLines(std::function<void(std::string_view line, bool inCode)> inspect) {
        inspect_ = std::move(inspect);
    }

private:
    // The next line without its break; none after the last.
    std::optional<std::string_view> nextLine();
    // The block of one line; none for a line that yields nothing (a fence line).
    std::optional<MarkdownDocument::Block> lineBlock(std::string_view rawLine);

    std::string_view text_;
    std::size_t position_ = 0;
    bool atEnd_ = false;
    // The character of the open code fence: "`" or "~".
    std::optional<char> fence_;
    // The indents of the list levels so far.
    std::vector<std::int64_t> indents_;
    // A block has been given: blank lines after it become a gap before the next.
    bool started_ = false;
    bool gapPending_ = false;
    // The block that follows a gap, given at the next call.
    std::optional<MarkdownDocument::Block> held_;
    std::function<void(std::string_view, bool)> inspect_;
};

} // namespace quillop
