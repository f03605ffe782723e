#pragma once

#include "PrintRendering/MarkdownDocument.h"
#include "PrintRendering/MarkdownFace.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillop {

// One character of laid-out text with its inline style.
struct StyledCharacter {
    std::string character;
    MarkdownDocument::Style style;
    bool operator==(const StyledCharacter&) const = default;
};
using StyledLine = std::vector<StyledCharacter>;

// A text in one style, read a character at a time by the wrapping: only the line being filled holds characters
// of its own, so a text far longer than the print costs nothing per character past the line where the print
// stops. The text must be valid UTF-8.
struct StyledText {
    std::string_view text;
    MarkdownDocument::Style style;
};

// The spans' texts, each with its span's style plus `extra`; they point into the spans.
std::vector<StyledText> styledTexts(const std::vector<MarkdownDocument::Span>& spans,
                                    MarkdownDocument::Style extra = {});
// Every character of the spans with its span's style plus `extra`.
StyledLine styledCharacters(const std::vector<MarkdownDocument::Span>& spans, MarkdownDocument::Style extra = {});
// Tabs become spaces up to the next multiple of 4 characters.
std::string expandTabs(std::string_view text);

// Receives each wrapped line as soon as it is complete; it may throw to end the wrapping there.
using LineSink = std::function<void(const StyledLine&)>;

// Word wrapping: whitespace runs between words become one space, words go on a line while they fit, and a
// word wider than the line breaks between characters. No words, no lines. Answers how many lines it gave.
std::size_t wrapWords(std::span<const StyledText> texts, const Face& face, int maxWidth, const LineSink& onLine);
// Character wrapping, for code: spaces are kept as they are.
std::size_t wrapCharacters(std::span<const StyledText> texts, const Face& face, int maxWidth, const LineSink& onLine);

// The same for characters at hand, answering the lines.
std::vector<StyledLine> wrapWords(const StyledLine& characters, const Face& face, int maxWidth);
std::vector<StyledLine> wrapCharacters(const StyledLine& characters, const Face& face, int maxWidth);

} // namespace quillop
