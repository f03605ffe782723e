#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillop::unicode {

// Text is UTF-8 everywhere. A "character" is what a reader sees as one: a grapheme cluster, held as its own
// UTF-8 text. Invalid UTF-8 reads as U+FFFD, the way Qt reads it.

// The Unicode scalars of a text.
std::u32string scalars(std::string_view utf8);
// The first scalar of a text; U+FFFD when it is empty or does not start with valid UTF-8.
char32_t firstScalar(std::string_view utf8);
// Appends one scalar as UTF-8.
void appendScalar(std::string& out, char32_t scalar);
// The user-perceived characters of a text, in order.
std::vector<std::string> characters(std::string_view utf8);
// Every byte below 0x80.
bool isASCII(std::string_view text);
// Normalization Form C (canonical composition).
std::string composed(std::string_view utf8);
// The text cut at every newline character: LF, VT, FF, CR, CR LF (one break), NEL, LS, PS. Empty lines are
// kept, so n breaks give n + 1 lines. The views point into `text`.
std::vector<std::string_view> lines(std::string_view text);
// The length in bytes of the newline character that begins at byte i of the text (2 for CR LF, NEL; 3 for LS,
// PS), or 0 when none does.
std::size_t lineBreakAt(std::string_view text, std::size_t i);

// Properties of a scalar; for a character, the properties of its first scalar.
bool isWhitespace(char32_t scalar);     // Unicode White_Space: blanks, tabs and line breaks
bool isNewline(char32_t scalar);        // U+000A … U+000D, U+0085, U+2028, U+2029
bool isSpaceSeparator(char32_t scalar); // general category Zs
bool isLetterOrNumber(char32_t scalar);
bool isPunctuationOrSymbol(char32_t scalar);

} // namespace quillop::unicode
