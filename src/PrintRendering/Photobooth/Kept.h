#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace quillop {

// A small cache that keeps the last `most` values it was given and forgets them in the order they came,
// whether or not they were asked for since. Keys are compared with ==, oldest first. Safe to share between
// threads: the lock is held for each lookup and each keep, never while the caller makes a value.
template <typename Key, typename Value> class Kept {
public:
    explicit Kept(std::size_t most) : most_(most) {}

    // The value of the oldest pair with an equal key. A hit does not make the pair younger.
    std::optional<Value> lookup(const Key& key) const {
        std::lock_guard guard(lock_);
        for (const auto& [k, v] : values_)
            if (k == key) return v;
        return std::nullopt;
    }

    // Replaces any pair with an equal key by the new one at the young end; when `most` pairs were already
    // held, the oldest goes.
    void keep(Key key, Value value) {
        std::lock_guard guard(lock_);
        std::erase_if(values_, [&](const auto& pair) { return pair.first == key; });
        const bool full = values_.size() >= most_;
        values_.emplace_back(std::move(key), std::move(value));
        if (full) values_.erase(values_.begin());
    }

    std::size_t most() const { return most_; }

private:
    const std::size_t most_;
    std::vector<std::pair<Key, Value>> values_;
    mutable std::mutex lock_;
};

} // namespace quillop
