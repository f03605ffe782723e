#include "PrintRendering/CharacterStarts.h"

#include "PrintRendering/Unicode.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstring>

namespace quillop::unicode {

namespace {

// Texts are cut into pieces of about this many bytes for the boundary finder, which works on a UTF-16 copy.
constexpr std::size_t pieceBytes = std::size_t(1) << 16;

// Plain ASCII without CR: every byte is a character of its own.
bool everyByteIsACharacter(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return (unsigned char)c >= 0x80 || c == '\r'; });
}

bool isContinuation(char byte) {
    return ((unsigned char)byte & 0xC0) == 0x80;
}

// The bytes of the UTF-8 sequence that this lead byte begins, in valid text.
std::size_t sequenceBytes(char lead) {
    const auto b = (unsigned char)lead;
    return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

// The length of the valid UTF-8 sequence at the start of `text` (the forms Qt reads as one scalar), or 0.
std::size_t validSequence(std::string_view text) {
    const auto b = (unsigned char)text[0];
    if (b < 0x80) return 1;
    const std::size_t length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!isContinuation(text[i])) return 0;
    // firstScalar refuses overlong forms, surrogates and values past U+10FFFF, as Qt does.
    return firstScalar(text.substr(0, length)) == 0xFFFD && text.substr(0, length) != "\xEF\xBF\xBD" ? 0 : length;
}

bool isValid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = validSequence(text.substr(i));
        if (length == 0) return false;
        i += length;
    }
    return true;
}

} // namespace

std::string repaired(std::string_view utf8) {
    if (isValid(utf8)) return std::string(utf8);
    const QByteArray bytes = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

CharacterStarts::CharacterStarts(std::string_view utf8) : text_(utf8) {
    if (everyByteIsACharacter(utf8)) return;
    const std::size_t n = utf8.size();
    starts_.assign(n / 64 + 1, 0);
    const auto mark = [this](std::size_t at) { starts_[at / 64] |= std::uint64_t(1) << (at % 64); };
    mark(n);
    // The finder runs over one piece at a time. A boundary depends only on what precedes it and the character
    // after it, so every boundary it finds inside a piece is one of the whole text; only the piece's own end is
    // not. The next piece begins at the last boundary found, where a character is known to start; a piece with
    // no boundary inside (one character longer than a piece) is taken again, twice as long.
    std::size_t from = 0;
    std::size_t length = pieceBytes;
    while (from < n) {
        std::size_t to = std::min(n, from + length);
        while (to < n && isContinuation(utf8[to])) ++to;
        const QString piece = QString::fromUtf8(utf8.data() + from, qsizetype(to - from));
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, piece);
        mark(from);
        std::size_t last = from;
        std::size_t byte = from;
        qsizetype unit = 0;
        for (qsizetype boundary = finder.toNextBoundary(); boundary > 0; boundary = finder.toNextBoundary()) {
            // UTF-16 units and UTF-8 bytes advance together, one scalar at a time.
            while (unit < boundary && byte < to) {
                const std::size_t bytes = sequenceBytes(utf8[byte]);
                byte += bytes;
                unit += bytes == 4 ? 2 : 1;
            }
            if (byte >= to) break;
            mark(byte);
            last = byte;
        }
        if (to == n) break;
        if (last == from) {
            length *= 2;
            continue;
        }
        from = last;
        length = pieceBytes;
    }
}

bool CharacterStarts::isStart(std::size_t at) const {
    if (starts_.empty() || at >= end()) return true;
    return (starts_[at / 64] >> (at % 64)) & 1;
}

std::size_t CharacterStarts::next(std::size_t at) const {
    if (starts_.empty()) return at + 1;
    const std::size_t from = at + 1;
    std::size_t word = from / 64;
    std::uint64_t bits = starts_[word] & (~std::uint64_t(0) << (from % 64));
    // The end's bit is always set, so the search stops there at the latest.
    while (bits == 0) bits = starts_[++word];
    return word * 64 + std::size_t(__builtin_ctzll(bits));
}

std::size_t CharacterStarts::previous(std::size_t at) const {
    if (starts_.empty()) return at - 1;
    const std::size_t last = at - 1;
    std::size_t word = last / 64;
    std::uint64_t bits = starts_[word] & (~std::uint64_t(0) >> (63 - last % 64));
    // A character always starts at 0.
    while (bits == 0) bits = starts_[--word];
    return word * 64 + 63 - std::size_t(__builtin_clzll(bits));
}

char32_t CharacterStarts::firstScalar(std::size_t at) const {
    return unicode::firstScalar(text_.substr(at));
}

std::size_t CharacterStarts::find(char c, std::size_t from, std::size_t to) const {
    while (from < to) {
        const void* hit = std::memchr(text_.data() + from, c, to - from);
        if (!hit) return to;
        const std::size_t at = std::size_t(static_cast<const char*>(hit) - text_.data());
        if (isStart(at) && isStart(at + 1)) return at;
        from = at + 1;
    }
    return to;
}

} // namespace quillop::unicode
