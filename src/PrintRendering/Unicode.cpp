/*
 * Decodes, encodes, splits and classifies Unicode text held as UTF-8. Qt does the whole-string
 * conversions, normalisation and character categories, while the single-scalar functions and the
 * line splitting work directly on bytes. Nothing here keeps state between calls.
 */
#include "PrintRendering/Unicode.h"

#include "PrintRendering/CharacterStarts.h"

#include <QChar>
#include <QList>
#include <QString>

#include <algorithm>

namespace quillop::unicode {

namespace {
QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string toStd(QStringView text) {
    QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}
} // namespace

// Goes through UTF-16, whose surrogate pairs toUcs4 joins again, so U+1F600 comes out as one
// element.
std::u32string scalars(std::string_view utf8) {
    const QList<uint> ucs4 = toQString(utf8).toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

char32_t firstScalar(std::string_view utf8) {
    // Also the answer for empty or malformed input, so the result alone does not tell those from a
    // real U+FFFD.
    constexpr char32_t replacement = 0xFFFD;
    if (utf8.empty()) return replacement;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    if (s[0] < 0x80) return s[0];
    std::size_t length;
    char32_t value;
    // The smallest value that needs this many bytes; C0 80 decodes to 0, below 0x80, and is
    // refused.
    char32_t minimum;
    if ((s[0] & 0xE0) == 0xC0) {
        length = 2, value = s[0] & 0x1F, minimum = 0x80;
    } else if ((s[0] & 0xF0) == 0xE0) {
        length = 3, value = s[0] & 0x0F, minimum = 0x800;
    } else if ((s[0] & 0xF8) == 0xF0) {
        length = 4, value = s[0] & 0x07, minimum = 0x10000;
    } else {
        return replacement;
    }
    // Must come before the loop, which reads up to `length` bytes.
    if (n < length) return replacement;
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(s[i])) return replacement;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (s[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not scalars.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return replacement;
    return value;
}

// The caller must pass a valid scalar, as surrogates and range are not checked. U+00E9 becomes C3
// A9.
void appendScalar(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::vector<std::string> characters(std::string_view utf8) {
    const std::string text = repaired(utf8);
    const CharacterStarts starts(text);
    std::vector<std::string> result;
    for (std::size_t at = 0; at < starts.end(); at = starts.next(at)) result.emplace_back(starts.character(at));
    return result;
}

bool isASCII(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return (unsigned char)c >= 0x80; });
}

std::string composed(std::string_view utf8) {
    // ASCII is already in form C, so it skips the round trip through UTF-16.
    if (isASCII(utf8)) return std::string(utf8);
    return toStd(toQString(utf8).normalized(QString::NormalizationForm_C));
}

std::size_t lineBreakAt(std::string_view text, std::size_t i) {
    // Reading past the end gives 0, which matches no break byte, so the lookahead needs no bounds
    // checks.
    const auto byte = [&](std::size_t k) { return k < text.size() ? (unsigned char)text[k] : 0u; };
    const unsigned char c = byte(i);
    // CR LF is one break of two bytes; taken separately it would add an empty line.
    if (c == '\r') return byte(i + 1) == '\n' ? 2 : 1;
    if (c == '\n' || c == '\v' || c == '\f') return 1;
    if (c == 0xC2 && byte(i + 1) == 0x85) return 2;                                                 // NEL
    if (c == 0xE2 && byte(i + 1) == 0x80 && (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9)) return 3; // LS, PS
    return 0;
}

// The views point into `text`, which must outlive them.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t breakLength = lineBreakAt(text, i);
        if (breakLength == 0) {
            // Stepping by bytes is enough, since no break starts with a UTF-8 continuation byte.
            ++i;
            continue;
        }
        result.push_back(text.substr(start, i - start));
        i += breakLength;
        start = i;
    }
    // Added even when empty: "a\n" gives "a" and "", and empty text gives one empty line.
    result.push_back(text.substr(start));
    return result;
}

bool isWhitespace(char32_t c) {
    return QChar::isSpace(c);
}

bool isNewline(char32_t c) {
    // The same code points that lineBreakAt recognises, but CR and LF each count alone.
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isSpaceSeparator(char32_t c) {
    // Accepts the no-break space but not tab, a control character; isWhitespace accepts both.
    return QChar::category(c) == QChar::Separator_Space;
}

bool isLetterOrNumber(char32_t c) {
    return QChar::isLetterOrNumber(c);
}

bool isPunctuationOrSymbol(char32_t c) {
    return QChar::isPunct(c) || QChar::isSymbol(c);
}

} // namespace quillop::unicode
