/*
 * Checks and repairs UTF-8, lowers case, trims blanks and reads integers, without any shared
 * state. repairedUTF8() and isValidUTF8() walk their input with the same sequenceLength(), so the
 * one leaves unchanged exactly what the other accepts. unsignedInteger() refuses a sign and leaves
 * the rest to signedInteger().
 */
#include "PrintServer/HTTPText.h"

#include <QString>

#include <limits>

namespace quillop::http {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is not one. Follows the
// Unicode table of well-formed byte sequences (no overlongs, no surrogates, nothing above U+10FFFF).
std::size_t sequenceLength(std::string_view s, std::size_t& maximalSubpart) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // `s` must hold at least one byte; both callers loop only while input is left.
    const unsigned char lead = byte(0);
    maximalSubpart = 1;
    if (lead < 0x80) return 1;
    std::size_t length;
    // Only the second byte has a narrower range for some leads: after E0 it must be at least A0,
    // or the character would have fit in two bytes.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= s.size()) return 0;
        const unsigned char c = byte(i);
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (c < lo || c > hi) return 0;
        // On failure this is how far the caller skips: E2 82 41 stops at 41 with 2, so one U+FFFD
        // replaces E2 82 and the "A" is read next.
        maximalSubpart = i + 1;
    }
    return length;
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 is above either base, so the caller's range check also rejects characters that are not
    // digits.
    return 99;
}

} // namespace

std::string repairedUTF8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t subpart = 1;
        const std::size_t length = sequenceLength(bytes.substr(i), subpart);
        if (length > 0) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            i += subpart;
        }
    }
    return out;
}

bool isValidUTF8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t subpart = 1;
        const std::size_t length = sequenceLength(bytes.substr(i), subpart);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string lowercased(std::string_view utf8) {
    std::string out(utf8);
    bool ascii = true;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    if (ascii) return out;
    // Starts over from the input, since `out` may be lowered in part by now.
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toLower().toStdString();
}

// The result is a view into the caller's text, which must outlive it.
std::string_view trimmedHorizontal(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<std::int64_t> signedInteger(std::string_view text, int base) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // The magnitude may reach 2^63 for a negative number.
    const std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    std::uint64_t value = 0;
    for (char c : text) {
        const int digit = digitValue(c);
        if (digit >= base) return std::nullopt;
        // Tests before multiplying, so `value` can't wrap: with 922337203685477580 read so far in
        // base 10, a 7 still fits a positive number and an 8 does not.
        if (value > (limit - std::uint64_t(digit)) / std::uint64_t(base)) return std::nullopt;
        value = value * std::uint64_t(base) + std::uint64_t(digit);
    }
    // Subtracting in unsigned arithmetic also yields -2^63, whose magnitude has no positive signed
    // counterpart.
    if (negative) return value == 0 ? 0 : std::int64_t(0 - value);
    return std::int64_t(value);
}

std::optional<std::int64_t> unsignedInteger(std::string_view text, int base) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) return std::nullopt;
    return signedInteger(text, base);
}

} // namespace quillop::http
