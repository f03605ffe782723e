#pragma once

// Seeded mutation of byte strings for the bounded fuzz loops of the parsers: each mutant is the parent with one
// to four edits (a random byte, an inserted token that steers into the parser's corners, a cut, a repeated slice,
// a truncation), so runs are reproducible from their seed.

#include <cstddef>
#include <random>
#include <iterator>
#include <string>

namespace quillop::test {

template <typename Tokens>
std::string mutated(std::string bytes, std::mt19937& random, const Tokens& tokens, std::size_t longestRepeat) {
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::size_t(random() % n); };
    const int steps = 1 + int(random() % 4);
    for (int i = 0; i < steps; ++i) {
        switch (random() % 5) {
        case 0:
            if (!bytes.empty()) bytes[pick(bytes.size())] = char(random() & 0xFF);
            break;
        case 1:
            bytes.insert(pick(bytes.size() + 1), tokens[pick(std::size(tokens))]);
            break;
        case 2:
            if (!bytes.empty()) {
                const std::size_t at = pick(bytes.size());
                bytes.erase(at, 1 + pick(16));
            }
            break;
        case 3:
            if (!bytes.empty()) {
                const std::size_t at = pick(bytes.size());
                bytes.insert(pick(bytes.size() + 1), bytes.substr(at, 1 + pick(longestRepeat)));
            }
            break;
        default:
            bytes.resize(pick(bytes.size() + 1));
            break;
        }
    }
    return bytes;
}

} // namespace quillop::test
