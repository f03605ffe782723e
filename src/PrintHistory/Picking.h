#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

namespace quillop {

// The selection of a list whose items have identifiers, with the usual desktop rules: a click picks one item,
// a Command-click adds or takes away one, a Shift-click picks the run from the anchor to the clicked item, and
// Command-A picks everything shown.
template <typename Id, typename Hash = std::hash<Id>> struct Picking {
    using Set = std::unordered_set<Id, Hash>;

    Set picked;
    // The item of the last click that was not part of a run: the fixed end of the next Shift-click run.
    std::optional<Id> anchor;

    // `order` is the list's identifiers in the order shown.
    void click(const Id& id, const std::vector<Id>& order, bool command, bool shift) {
        if (shift && anchor) {
            const auto from = std::find(order.begin(), order.end(), *anchor);
            const auto to = std::find(order.begin(), order.end(), id);
            if (from != order.end() && to != order.end()) {
                const auto [first, last] = std::minmax(from, to);
                if (!command) picked.clear();
                picked.insert(first, last + 1);
                return;
            }
        }
        if (command) {
            if (!picked.erase(id)) picked.insert(id);
        } else {
            picked = Set{id};
        }
        anchor = id;
    }

    void pickAll(const std::vector<Id>& ids) { picked = Set(ids.begin(), ids.end()); }

    // Drops the identifiers that no longer exist.
    void prune(const std::vector<Id>& existing) {
        const auto exists = [&](const Id& id) {
            return std::find(existing.begin(), existing.end(), id) != existing.end();
        };
        std::erase_if(picked, [&](const Id& id) { return !exists(id); });
        if (anchor && !exists(*anchor)) anchor.reset();
    }

    bool operator==(const Picking&) const = default;
};

} // namespace quillop
