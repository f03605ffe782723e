#pragma once

#include "PrintRendering/PaperModels/RandomSource.h"
#include "PrintRendering/PaperModels/Seeded.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillop::test {

// Hands out the given words in order and counts them; running out fails the test (and repeats the last word).
class ScriptedWords final : public RandomSource {
public:
    explicit ScriptedWords(std::vector<std::uint64_t> words) : words_(std::move(words)) {}
    std::uint64_t next() override {
        if (used_ >= words_.size()) {
            ADD_FAILURE() << "scripted words ran out after " << used_;
            return words_.empty() ? 0 : words_.back();
        }
        return words_[used_++];
    }
    std::size_t used() const { return used_; }

private:
    std::vector<std::uint64_t> words_;
    std::size_t used_ = 0;
};

// A repeatable word source for whole-flight and whole-toss runs.
class SeededWords final : public RandomSource {
public:
    explicit SeededWords(std::uint64_t seed) : seeded_(seed) {}
    std::uint64_t next() override { return seeded_.next(); }

private:
    Seeded seeded_;
};

// Words whose bit 17 makes a coin come out as asked.
inline constexpr std::uint64_t heads = 0;
inline constexpr std::uint64_t tails = std::uint64_t(1) << 17;

} // namespace quillop::test
