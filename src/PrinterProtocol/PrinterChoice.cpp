/*
 * Sorts advertisements by the kept set and, while adding, gathers unknown printers in heard_ until
 * strongest() picks one and empties the list. Picking keeps nothing: a printer joins the kept set
 * through keep(), which also ends adding. Whenever the kept set is empty, adding is on.
 */
#include "PrinterProtocol/PrinterChoice.h"

#include <algorithm>
#include <limits>

namespace quillop {

// Tests the member, not the moved-from parameter; kept_ is declared before isAdding_, so it is
// already filled here.
PrinterChoice::PrinterChoice(std::set<QUuid> kept) : kept_(std::move(kept)), isAdding_(kept_.empty()) {}

PrinterChoice::Verdict PrinterChoice::hear(const QUuid& id, int strength) {
    if (kept_.contains(id)) return Verdict::connect(id);
    if (!isAdding_) return Verdict::ignore();
    // A missing reading counts as weaker than any real one.
    if (strength == missingReading) strength = std::numeric_limits<int>::min();
    const auto it = std::find_if(heard_.begin(), heard_.end(), [&](const Heard& h) { return h.id == id; });
    if (it != heard_.end()) {
        // Readings of -70, -60 and -80 leave -60.
        it->strength = std::max(it->strength, strength);
        return Verdict::keepListening();
    }
    // Checked after the lookup, so printers already recorded still improve their reading when the
    // list is full.
    if (heard_.size() >= maxHeard) return Verdict::keepListening();
    heard_.push_back({id, strength});
    return heard_.size() == 1 ? Verdict::startListening() : Verdict::keepListening();
}

std::optional<QUuid> PrinterChoice::strongest() {
    std::optional<QUuid> picked;
    if (isAdding_) {
        // max_element answers the first of equal elements.
        const auto it = std::max_element(heard_.begin(), heard_.end(),
                                         [](const Heard& a, const Heard& b) { return a.strength < b.strength; });
        if (it != heard_.end()) picked = it->id;
    }
    heard_.clear();
    return picked;
}

void PrinterChoice::keep(const QUuid& id) {
    kept_.insert(id);
    isAdding_ = false;
    heard_.clear();
}

void PrinterChoice::startAdding() {
    isAdding_ = true;
    heard_.clear();
}

void PrinterChoice::stopAdding() {
    isAdding_ = kept_.empty();
    heard_.clear();
}

void PrinterChoice::forget(const QUuid& id) {
    kept_.erase(id);
    if (kept_.empty()) isAdding_ = true;
    heard_.clear();
}

} // namespace quillop
