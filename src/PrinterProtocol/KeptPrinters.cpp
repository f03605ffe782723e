/*
 * Holds the membership and order rules of the printer list, one vector whose front element is the
 * default. Lookups by id go through the two find overloads, and the queries hand out copies, so
 * changing a returned printer does not change the list. An id that is not kept leaves the list as
 * it was when setting, moving or removing.
 */
#include "PrinterProtocol/KeptPrinters.h"

#include <algorithm>

namespace quillop {

std::string_view rawValue(KeptPrinters::Kind kind) {
    return kind == KeptPrinters::Kind::virtual_ ? "virtual" : "bluetooth";
}

std::vector<KeptPrinters::Printer>::iterator KeptPrinters::find(const QUuid& id) {
    return std::find_if(printers_.begin(), printers_.end(), [&](const Printer& p) { return p.id == id; });
}

std::vector<KeptPrinters::Printer>::const_iterator KeptPrinters::find(const QUuid& id) const {
    return std::find_if(printers_.begin(), printers_.end(), [&](const Printer& p) { return p.id == id; });
}

std::optional<KeptPrinters::Printer> KeptPrinters::defaultPrinter() const {
    if (printers_.empty()) return std::nullopt;
    return printers_.front();
}

bool KeptPrinters::isDefault(const QUuid& id) const {
    return !printers_.empty() && printers_.front().id == id;
}

std::optional<KeptPrinters::Printer> KeptPrinters::printer(const QUuid& id) const {
    const auto it = find(id);
    if (it == printers_.end()) return std::nullopt;
    return *it;
}

bool KeptPrinters::contains(const QUuid& id) const {
    return find(id) != printers_.end();
}

std::optional<KeptPrinters::Printer> KeptPrinters::virtualPrinter() const {
    const auto it = std::find_if(printers_.begin(), printers_.end(), [](const Printer& p) { return p.isVirtual(); });
    if (it == printers_.end()) return std::nullopt;
    return *it;
}

std::vector<KeptPrinters::Printer> KeptPrinters::bluetoothPrinters() const {
    std::vector<Printer> found;
    std::copy_if(printers_.begin(), printers_.end(), std::back_inserter(found),
                 [](const Printer& p) { return !p.isVirtual(); });
    return found;
}

bool KeptPrinters::isFull() const {
    return printers_.size() >= std::size_t(maxPrinters);
}

std::optional<KeptPrinters::Printer> KeptPrinters::addBluetooth(const QUuid& id, int intensity) {
    // Asked before the full check, so a printer already kept is still returned from a full list,
    // with its stored intensity.
    if (auto kept = printer(id)) return kept;
    if (isFull()) return std::nullopt;
    Printer added{id, uniqueName(bluetoothBaseName), std::clamp(intensity, 0, 100), Kind::bluetooth};
    // A Bluetooth printer takes over as the default from a list of only virtual printers.
    const bool onlyVirtual = !printers_.empty() && bluetoothPrinters().empty();
    // A list of just "Virtual" becomes "Printer", "Virtual"; an empty list, or one with a
    // Bluetooth printer, gets the new one at its end.
    printers_.insert(onlyVirtual ? printers_.begin() : printers_.end(), added);
    return added;
}

std::optional<KeptPrinters::Printer> KeptPrinters::addVirtual(const QUuid& id) {
    // The id must be new among Bluetooth printers too, since lookups by id stop at the first
    // match.
    if (virtualPrinter() || contains(id) || isFull()) return std::nullopt;
    Printer added{id, uniqueName(virtualBaseName), 100, Kind::virtual_};
    printers_.push_back(added);
    return added;
}

void KeptPrinters::setIntensity(const QUuid& id, int intensity) {
    if (const auto it = find(id); it != printers_.end()) it->intensity = std::clamp(intensity, 0, 100);
}

void KeptPrinters::move(const QUuid& id, int index) {
    const auto it = find(id);
    if (it == printers_.end()) return;
    // Copied first, because erasing destroys the element and invalidates the iterator.
    const Printer moved = *it;
    printers_.erase(it);
    // The index counts in the list without the moved printer: from A, B, C, moving A to 1 gives B,
    // A, C, and 5 is clamped to 2, the end.
    const int to = std::clamp(index, 0, int(printers_.size()));
    printers_.insert(printers_.begin() + to, moved);
}

void KeptPrinters::remove(const QUuid& id) {
    // Removing the front printer makes the next one the default.
    std::erase_if(printers_, [&](const Printer& p) { return p.id == id; });
}

} // namespace quillop
