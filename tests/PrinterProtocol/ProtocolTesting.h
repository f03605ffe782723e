#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace quillop::test {

// Bytes from text such as "22 21 A1 00": whitespace-separated hexadecimal pairs.
inline std::vector<std::uint8_t> bytesFromHex(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::uint8_t> bytes;
    std::string pair;
    while (in >> pair) bytes.push_back(std::uint8_t(std::stoul(pair, nullptr, 16)));
    return bytes;
}

} // namespace quillop::test
