/*
 * Derives the page's lists from the history's entries without changing them. Each result holds
 * copies in the order of the input, so a newest-first history gives newest-first lists, and a
 * caller may keep a result while the history changes.
 */
#include "Quillop/MainWindow/History/HistoryLists.h"

#include "Quillop/Model/AppPrinters.h"

#include <algorithm>
#include <set>

namespace quillop {

std::vector<HistoryPrinterChoice> printerChoices(const std::vector<HistoryEntry>& entries,
                                                 const AppPrinters& printers) {
    std::vector<HistoryPrinterChoice> choices;
    std::set<std::string> met;
    for (const HistoryEntry& entry : entries) {
        // The first entry met for a printer settles its place and its fallback name; later ones
        // fail the insertion and are skipped. Entries printed on A, B, A give the choices A, B.
        if (!entry.printer || !met.insert(entry.printer->id).second) continue;
        const auto kept = printers.printer(entry.printer->id);
        choices.push_back({entry.printer->id, kept ? kept->name() : entry.printer->name});
    }
    if (choices.size() < 2) choices.clear();
    return choices;
}

std::vector<HistoryEntry> shownEntries(const std::vector<HistoryEntry>& entries,
                                       const std::optional<std::string>& printerShown) {
    if (!printerShown) return entries;
    std::vector<HistoryEntry> shown;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(shown),
                 [&](const HistoryEntry& entry) { return entry.printer && entry.printer->id == *printerShown; });
    return shown;
}

std::vector<HistoryEntry> pickedEntries(const std::vector<HistoryEntry>& entries,
                                        const AppModel::HistoryPicking& picking) {
    std::vector<HistoryEntry> picked;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(picked),
                 [&](const HistoryEntry& entry) { return picking.picked.contains(entry.id); });
    return picked;
}

std::optional<HistoryEntry> onlyPicked(const std::vector<HistoryEntry>& entries,
                                       const AppModel::HistoryPicking& picking) {
    // The number of picked identifiers decides, not the number of matches: with two picked and one
    // of them gone from the history, the result is still none.
    if (picking.picked.size() != 1) return std::nullopt;
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const HistoryEntry& entry) { return picking.picked.contains(entry.id); });
    // A single picked identifier may belong to a print that has left the history.
    if (found == entries.end()) return std::nullopt;
    return *found;
}

std::vector<QUuid> entryIds(const std::vector<HistoryEntry>& entries) {
    std::vector<QUuid> ids;
    ids.reserve(entries.size());
    for (const HistoryEntry& entry : entries) ids.push_back(entry.id);
    return ids;
}

} // namespace quillop
