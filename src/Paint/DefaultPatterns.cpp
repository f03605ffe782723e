/*
 * Turns a hex table in the source into the palette's patterns. The text is stripped of white
 * space, cut into runs of sixteen digits and converted to eight row bytes a pattern, once, on the
 * first request.
 */
#include "Paint/DefaultPatterns.h"

#include <cctype>
#include <string>
#include <string_view>

namespace quillop {

namespace {

// A count in hex, then each pattern's eight row bytes as four groups of two bytes, top row first.
constexpr std::string_view paletteHex = R"(0026
FFFF FFFF FFFF FFFF  DDFF 77FF DDFF 77FF  DD77 DD77 DD77 DD77  AA55 AA55 AA55 AA55
55FF 55FF 55FF 55FF  AAAA AAAA AAAA AAAA  EEDD BB77 EEDD BB77  8888 8888 8888 8888
B130 031B D8C0 0C8D  8010 0220 0108 4004  FF88 8888 FF88 8888  FF80 8080 FF08 0808
8000 0000 0000 0000  8040 2000 0204 0800  8244 3944 8201 0101  F874 2247 8F17 2271
55A0 4040 550A 0404  2050 8888 8888 0502  BF00 BFBF B0B0 B0B0  0000 0000 0000 0000
8000 0800 8000 0800  8800 2200 8800 2200  8822 8822 8822 8822  AA00 AA00 AA00 AA00
FF00 FF00 FF00 FF00  1122 4488 1122 4488  FF00 0000 FF00 0000  0102 0408 1020 4080
AA00 8000 8800 8000  FF80 8080 8080 8080  081C 22C1 8001 0204  8814 2241 8800 AA00
40A0 0000 040A 0000  0384 4830 0C02 0101  8080 413E 0808 14E3  1020 54AA FF02 0408
7789 8F8F 7798 F8F8  0008 142A 552A 1408
)";

std::vector<Pattern> build() {
    std::string digits;
    for (char c : paletteHex)
        if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
    // Drops the four digits of the count; the number of patterns follows from the digits that
    // remain.
    digits.erase(0, 4);
    std::vector<Pattern> patterns;
    // The bound admits whole patterns only, so the substr calls below stay inside the text.
    for (std::size_t at = 0; at + 16 <= digits.size(); at += 16) {
        std::array<std::uint8_t, 8> rows{};
        // Two digits make a row: for the pattern that starts at digit 16, row 3 is read from
        // digits 22 and 23.
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = std::uint8_t(std::stoul(digits.substr(at + 2 * i, 2), nullptr, 16));
        patterns.emplace_back(rows);
    }
    return patterns;
}

} // namespace

const std::vector<Pattern>& defaultPatterns() {
    // Initialised once even when threads race for it, and the reference stays valid until the
    // program's static objects are destroyed.
    static const std::vector<Pattern> patterns = build();
    return patterns;
}

} // namespace quillop
