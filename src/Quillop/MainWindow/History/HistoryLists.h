#pragma once

#include "PrintHistory/HistoryEntry.h"
#include "Quillop/Model/AppModel.h"

#include <QUuid>

#include <optional>
#include <string>
#include <vector>

namespace quillop {

class AppPrinters;

// The lists the History page draws from, worked out afresh from the history at every refresh: the history keeps
// at most a hundred entries, so nothing is cached.

// A printer the grid can be narrowed to: the identifier stored with its prints and the name to offer.
struct HistoryPrinterChoice {
    std::string id;
    std::string name;
    bool operator==(const HistoryPrinterChoice&) const = default;
};

// The printers the prints went to, the one with the newest print first, each under its current name while it is
// kept, else under the name stored with its newest print. Empty when fewer than two printers are met: a filter
// is offered only where it can narrow anything.
std::vector<HistoryPrinterChoice> printerChoices(const std::vector<HistoryEntry>& entries, const AppPrinters& printers);

// The entries of one printer (exact identifier text), or all of them when none is chosen; prints that went to no
// printer show only under all.
std::vector<HistoryEntry> shownEntries(const std::vector<HistoryEntry>& entries,
                                       const std::optional<std::string>& printerShown);

// The picked entries of the whole history, shown or not, in history order.
std::vector<HistoryEntry> pickedEntries(const std::vector<HistoryEntry>& entries,
                                        const AppModel::HistoryPicking& picking);

// The one picked entry, while exactly one is picked and it is still in the history.
std::optional<HistoryEntry> onlyPicked(const std::vector<HistoryEntry>& entries,
                                       const AppModel::HistoryPicking& picking);

std::vector<QUuid> entryIds(const std::vector<HistoryEntry>& entries);

} // namespace quillop
