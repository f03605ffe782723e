#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace quillop {

// Items that wait for the server, kept by the address of the client they came from and taken in turn: one of
// each address that has any, round and round, each address's own items in the order they came. So one address
// that sends a great many never makes another's wait longer than one of its items per turn. Not thread-safe;
// its owner locks.
template <typename Item> class AddressTurns {
public:
    void push(const std::string& address, Item item) {
        auto [queue, added] = queues_.try_emplace(address);
        // An address that had nothing waiting takes its place at the end of the round.
        if (added) turns_.push_back(address);
        queue->second.push_back(std::move(item));
        ++size_;
    }

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    std::size_t count(const std::string& address) const {
        auto found = queues_.find(address);
        return found == queues_.end() ? 0 : found->second.size();
    }

    // The oldest item of the address whose turn it is; that address then goes to the end of the round. Only
    // when not empty.
    Item pop() {
        std::string address = std::move(turns_.front());
        turns_.pop_front();
        auto queue = queues_.find(address);
        Item item = std::move(queue->second.front());
        queue->second.pop_front();
        --size_;
        if (queue->second.empty()) {
            queues_.erase(queue);
        } else {
            turns_.push_back(std::move(address));
        }
        return item;
    }

    // Takes out the first of the address's items that `matches`, wherever it waits; the others keep their turns.
    template <typename Match> std::optional<Item> take(const std::string& address, Match matches) {
        auto queue = queues_.find(address);
        if (queue == queues_.end()) return std::nullopt;
        for (auto it = queue->second.begin(); it != queue->second.end(); ++it) {
            if (!matches(*it)) continue;
            Item item = std::move(*it);
            queue->second.erase(it);
            --size_;
            if (queue->second.empty()) {
                queues_.erase(queue);
                std::erase(turns_, address);
            }
            return item;
        }
        return std::nullopt;
    }

private:
    std::map<std::string, std::deque<Item>> queues_;
    // The addresses that have items, the one whose turn it is first.
    std::deque<std::string> turns_;
    std::size_t size_ = 0;
};

} // namespace quillop
