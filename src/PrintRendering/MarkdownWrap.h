#pragma once

#include "PrintRendering/MarkdownDocument.h"
#include "PrintRendering/MarkdownFace.h"

#include <string>
#include <vector>

namespace quillop {

// One character of laid-out text with its inline style.
struct StyledCharacter {
    std::string character;
    MarkdownDocument::Style style;
    bool operator==(const StyledCharacter&) const = default;
};
using StyledLine = std::vector<StyledCharacter>;

// Every character of the spans with its span's style plus `extra`.
StyledLine styledCharacters(const std::vector<MarkdownDocument::Span>& spans, MarkdownDocument::Style extra = {});
// Tabs become spaces up to the next multiple of 4 characters.
std::string expandTabs(std::string_view text);

// Word wrapping: whitespace runs between words become one space, words go on a line while they fit, and a
// word wider than the line breaks between characters. No words, no lines.
std::vector<StyledLine> wrapWords(const StyledLine& characters, const Face& face, int maxWidth);
// Character wrapping, for code: spaces are kept as they are.
std::vector<StyledLine> wrapCharacters(const StyledLine& characters, const Face& face, int maxWidth);

} // namespace quillop
