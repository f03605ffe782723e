// Reading BDF text into a BitmapFont.
#include "PrintRendering/BitmapFont.h"

#include "PrintRendering/Terminus.h"
#include "PrintRendering/Unicode.h"

#include <QFile>
#include <QStringDecoder>

#include <charconv>
#include <limits>

namespace quillop {

namespace {

// Cuts at spaces only and drops empty fields, so runs of spaces count as one gap while a tab stays
// part of its field. The fields are views into the line and last no longer than its text.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) result.push_back(line.substr(start, i - start));
    }
    return result;
}

// A decimal integer with an optional sign; none for anything else or a value past the int range.
std::optional<int> decimal(std::string_view field) {
    bool negative = false;
    if (!field.empty() && (field[0] == '+' || field[0] == '-')) {
        negative = field[0] == '-';
        field.remove_prefix(1);
    }
    // from_chars takes a minus sign of its own, so without this check "--5" would read as 5 and
    // "+-5" as -5.
    if (field.empty() || field[0] < '0' || field[0] > '9') return std::nullopt;
    long long value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // Refuses values past long long as well as trailing characters: "12x" stops at the x, before
    // the end.
    if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
    if (negative) value = -value;
    // Checked after the sign is applied, because -2147483648 fits an int while its magnitude does
    // not.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return int(value);
}

// The numbers of a line: its fields after the keyword that read as decimal integers.
std::vector<int> numbers(const std::vector<std::string_view>& fields) {
    // A field that is no integer is skipped without leaving a gap, so the later numbers move up:
    // "BBX 8 x 16" gives 8 and 16.
    std::vector<int> result;
    for (std::size_t i = 1; i < fields.size(); ++i)
        if (auto n = decimal(fields[i])) result.push_back(*n);
    return result;
}

// One bitmap line: up to 16 hexadecimal digits.
std::optional<std::uint64_t> hexLine(std::string_view field) {
    // 16 digits fill the 64 bits of a row exactly.
    if (field.empty() || field.size() > 16) return std::nullopt;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value, 16);
    if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return value;
}

bool isScalar(std::int64_t encoding) {
    return encoding >= 0 && encoding <= 0x10FFFF && !(encoding >= 0xD800 && encoding <= 0xDFFF);
}

} // namespace

// Reads the text in one pass. A single glyph gathers the values of the character being read and is
// copied into the map at ENDCHAR; inBitmap decides whether a line is taken as pixels or as a
// keyword. Keywords not listed here are ignored.
std::optional<BitmapFont> BitmapFont::fromBDF(std::string_view bdf) {
    std::optional<int> ascent, descent, defaultChar;
    std::unordered_map<char32_t, Glyph> glyphs;
    std::int64_t encoding = -1;
    Glyph glyph;
    bool inBitmap = false;

    for (std::string_view line : unicode::lines(bdf)) {
        const auto f = fields(line);
        if (f.empty()) continue;
        const std::string_view keyword = f[0];
        if (inBitmap) {
            if (keyword == "ENDCHAR") {
                // An encoding of -1 or a surrogate is no scalar, so that glyph is dropped. When
                // two glyphs share an encoding, the later one wins.
                if (isScalar(encoding)) glyphs.insert_or_assign(char32_t(encoding), glyph);
                inBitmap = false;
            } else if (auto value = hexLine(keyword)) {
                glyph.rows.push_back(*value);
                // The width comes from the digits, not the value, because leading zeros are blank
                // columns: "0F" holds 8 bits, and its first inked column is 4, which reads bit 3.
                glyph.bits = int(4 * keyword.size());
            }
            continue;
        }
        const auto firstNumber = [&]() -> std::optional<int> {
            auto n = numbers(f);
            return n.empty() ? std::nullopt : std::optional<int>(n[0]);
        };
        if (keyword == "FONT_ASCENT") {
            ascent = firstNumber();
        } else if (keyword == "FONT_DESCENT") {
            descent = firstNumber();
        } else if (keyword == "DEFAULT_CHAR") {
            defaultChar = firstNumber();
        } else if (keyword == "STARTCHAR") {
            // Advance, box and bits carry over from the glyph before: a glyph lacking them keeps those.
            encoding = -1;
            // Rows are appended one by one, so those of the glyph before have to go first.
            glyph.rows.clear();
        } else if (keyword == "ENCODING") {
            encoding = firstNumber().value_or(-1);
        } else if (keyword == "DWIDTH") {
            glyph.advance = firstNumber().value_or(0);
        } else if (keyword == "BBX") {
            // The box is taken whole or not at all; with more or fewer than four numbers the
            // earlier box stays.
            if (auto n = numbers(f); n.size() == 4) {
                glyph.width = n[0], glyph.height = n[1], glyph.xOffset = n[2], glyph.yOffset = n[3];
            }
        } else if (keyword == "BITMAP") {
            inBitmap = true;
        }
    }

    // A FONT_ASCENT or FONT_DESCENT line without a readable number counts as missing, even after a
    // good one, since it overwrites the value with none.
    if (!ascent || !descent || glyphs.empty()) return std::nullopt;
    BitmapFont font;
    font.ascent_ = *ascent;
    font.descent_ = *descent;
    font.glyphs_ = std::move(glyphs);
    // The fallback is a copy of one of the font's own glyphs: the DEFAULT_CHAR if the font has it,
    // else the question mark, else none. The glyphs were moved into the font above, so they are
    // looked up there.
    if (defaultChar && isScalar(*defaultChar) && font.hasGlyph(char32_t(*defaultChar)))
        font.fallback_ = font.glyphs_.at(char32_t(*defaultChar));
    else if (font.hasGlyph(U'?'))
        font.fallback_ = font.glyphs_.at(U'?');
    return font;
}

std::optional<BitmapFont> BitmapFont::load(std::string_view name) {
    QFile file(QString::fromStdString(resourceBundle() + "/Fonts/" + std::string(name) + ".bdf"));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // The decoder works lazily: it runs when its result is made into a QString, and only then can
    // hasError tell anything. The string is dropped, since fromBDF reads the bytes themselves.
    QStringDecoder utf8(QStringConverter::Utf8);
    (void)QString(utf8(bytes));
    if (utf8.hasError()) return std::nullopt;
    return fromBDF(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace quillop
