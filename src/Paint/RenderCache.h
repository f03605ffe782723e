#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>

namespace quillop {

// Renderings kept by their key, at most `capacity` of them: when full, the entry added first goes, whether
// or not it was used since. It holds only what can be made again, so forgetting changes no result.
template <class Key, class Value, class Hash = std::hash<Key>> class RenderCache {
public:
    static constexpr std::size_t defaultCapacity = 64;

    explicit RenderCache(std::size_t capacity = defaultCapacity) : capacity_(capacity) {}

    std::optional<Value> find(const Key& key) const {
        const auto found = entries_.find(key);
        if (found == entries_.end()) return std::nullopt;
        return found->second;
    }

    // For a key not yet held.
    void insert(const Key& key, Value value) {
        if (order_.size() >= capacity_ && !order_.empty()) {
            entries_.erase(order_.front());
            order_.pop_front();
        }
        entries_.insert_or_assign(key, std::move(value));
        order_.push_back(key);
    }

    std::size_t size() const { return entries_.size(); }
    bool contains(const Key& key) const { return entries_.contains(key); }

private:
    std::size_t capacity_;
    std::unordered_map<Key, Value, Hash> entries_;
    // Keys oldest first.
    std::deque<Key> order_;
};

} // namespace quillop
