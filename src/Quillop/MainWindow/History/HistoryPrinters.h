#pragma once

#include "PrintHistory/HistoryEntry.h"

#include <QUuid>

#include <memory>
#include <optional>
#include <string>

namespace quillop {

class AppPrinter;
class AppPrinters;

// The printer a recorded print went to, as far as it is still kept, else the default printer (none when no
// printer is kept). A reprint from the tile's menu goes there.
std::shared_ptr<AppPrinter> wentTo(const AppPrinters& printers, const HistoryEntry& entry);

// The printer "Print Again" uses in the detail: the one chosen there while it is still kept, else where the
// print went.
std::shared_ptr<AppPrinter> reprintPrinter(const AppPrinters& printers, const HistoryEntry& entry,
                                           const std::optional<QUuid>& printOn);

// A printer in the detail's "Print on" choice: its name, " (where it went)", ", not connected".
std::string printerLabel(const AppPrinter& printer, const AppPrinter* wentTo);

} // namespace quillop
