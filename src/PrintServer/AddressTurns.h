#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace quillop {

// Items that wait for the server, kept by the address of the client they came from and taken so that each address
// has its fair part of the service, and one that asks little is served soon: the next item is the oldest of the
// address that will have had the least service once the items it has waiting are served, each reckoned as long as
// the longest service the address has had (or, when it has had none yet, as long as a service has taken on average
// since the server last had nothing to do), ties to the item that came first. What a service costs is the owner's
// measure: one for each item taken (charge), or the time its work ran (begin and end; a service that still runs counts
// for the time it has run so far). So an address that sends a great many items, or items that take long, makes only
// itself wait, and one with a small item goes ahead of those with large or many. An address that had nothing
// waiting nor in service comes back with no less service than the least of those that have items waiting or in
// service (when none has: that least as last seen, or the most any had if the server has since been left with
// nothing to do), so that time spent idle earns no credit for a run of turns later. Not thread-safe; its owner locks.
template <typename Item> class AddressTurns {
public:
    // Service in the owner's measure: a count of items, or nanoseconds of work.
    using Cost = std::int64_t;

    void push(const std::string& address, Item item) {
        comes(address).items.push_back(Arrival{nextArrival_++, std::move(item)});
        ++size_;
    }

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    std::size_t count(const std::string& address) const {
        auto found = addresses_.find(address);
        return found == addresses_.end() ? 0 : found->second.items.size();
    }

    // The oldest item of the address that will have had the least, its service in progress weighed at `now` (the
    // owner's measure of time; anything when it charges by the item). Only when not empty.
    Item pop(Cost now = 0) {
        auto next = addresses_.end();
        Cost least = 0;
        for (auto it = addresses_.begin(); it != addresses_.end();) {
            Address& entry = it->second;
            // An idle address that has had no more than the least would come back at it: nothing to keep.
            if (entry.idle() && entry.had <= floor_) {
                it = addresses_.erase(it);
                continue;
            }
            if (!entry.items.empty()) {
                const Cost asked = entry.served(now) + Cost(entry.items.size()) * entry.longest.value_or(average());
                if (next == addresses_.end() || asked < least ||
                    (asked == least && entry.items.front().order < next->second.items.front().order)) {
                    next = it;
                    least = asked;
                }
            }
            ++it;
        }
        Item item = std::move(next->second.items.front().item);
        next->second.items.pop_front();
        --size_;
        return item;
    }

    // One more item of the address served, which cost `cost`.
    void charge(const std::string& address, Cost cost) { served(comes(address), cost); }
    // The service of one of the address's items begins at `now`; it counts for what it has run until it ends.
    void begin(const std::string& address, Cost now) {
        Address& entry = comes(address);
        ++entry.serving;
        entry.beganSum += now;
        ++serving_;
    }
    // The service that began at `began` ends at `now`.
    void end(const std::string& address, Cost began, Cost now) {
        Address& entry = addresses_[address];
        --entry.serving;
        entry.beganSum -= began;
        --serving_;
        served(entry, now - began);
        if (serving_ > 0 || size_ > 0) return;
        // Nothing waits nor runs: whoever comes next, the address that had the most or one that had none, starts
        // where the busiest left off, as no address earned anything while the server was free for all.
        for (const auto& [key, idle] : addresses_) floor_ = std::max(floor_, idle.had);
        addresses_.clear();
        servicesTime_ = 0;
        services_ = 0;
    }

    // Takes out the first of the address's items that `matches`, wherever it waits; the others keep their turns.
    template <typename Match> std::optional<Item> take(const std::string& address, Match matches) {
        auto found = addresses_.find(address);
        if (found == addresses_.end()) return std::nullopt;
        std::deque<Arrival>& items = found->second.items;
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (!matches(it->item)) continue;
            Item item = std::move(it->item);
            items.erase(it);
            --size_;
            return item;
        }
        return std::nullopt;
    }

private:
    struct Arrival {
        std::uint64_t order;
        Item item;
    };
    struct Address {
        std::deque<Arrival> items;
        // The service of the items taken and ended (or charged).
        Cost had = 0;
        // The longest of them, once there is one.
        std::optional<Cost> longest;
        // The services that still run, and the sum of the times they began.
        int serving = 0;
        Cost beganSum = 0;

        bool idle() const { return items.empty() && serving == 0; }
        Cost served(Cost now) const { return had + serving * now - beganSum; }
    };

    // The address, which has an item or a service more: one that was idle comes back at no less than the least
    // that those which are not have had.
    Address& comes(const std::string& address) {
        Address& entry = addresses_[address];
        if (!entry.idle()) return entry;
        std::optional<Cost> least;
        for (const auto& [key, other] : addresses_)
            if (!other.idle()) least = std::min(least.value_or(other.had), other.had);
        // The floor only grows: those that are not idle have had no less than it, and those that come start there.
        if (least) floor_ = std::max(floor_, *least);
        entry.had = std::max(entry.had, floor_);
        return entry;
    }
    void served(Address& entry, Cost cost) {
        entry.had += cost;
        entry.longest = std::max(entry.longest.value_or(cost), cost);
        servicesTime_ += cost;
        ++services_;
    }
    Cost average() const { return services_ == 0 ? 0 : servicesTime_ / Cost(services_); }

    // Every address that has items or services that run, and those idle that have had more than the floor
    // (forgotten once it passes them).
    std::map<std::string, Address> addresses_;
    // The least service an address that comes has: the least of those that are not idle, as last seen.
    Cost floor_ = 0;
    // The services that ended since the server last had nothing to do, and what they cost together.
    std::uint64_t services_ = 0;
    Cost servicesTime_ = 0;
    std::uint64_t nextArrival_ = 0;
    std::size_t size_ = 0;
    // The services that run, of every address.
    int serving_ = 0;
};

} // namespace quillop
