#pragma once

#include "Quillop/MainWindow/PrintersStatus.h"

#include <QUuid>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quillop {

class AppPrinters;

// What the tray menu's commands do.
enum class StatusCommand { openInbox, openWindow, openHistory, openSettings, feedPaper, reconnect, quit };

// One entry of the tray menu, as data.
struct StatusMenuItem {
    enum class Kind {
        // A line of the header: the printers' status and the status line; shown, never chosen.
        note,
        separator,
        command,
        // An entry that opens `submenu`.
        submenu,
    };
    Kind kind = Kind::command;
    std::string title;
    StatusCommand command = StatusCommand::openWindow;
    // The printer a feed command feeds.
    std::optional<QUuid> printer;
    bool enabled = true;
    // As QKeySequence reads it ("Ctrl+,"); empty for none.
    std::string shortcut;
    // A note's symbol (the status views' names, "printer.fill"), empty for none; in the accent colour when ready.
    std::string symbol;
    bool isReady = false;
    // A note that tells of a problem.
    bool isError = false;
    std::vector<StatusMenuItem> submenu;
    bool operator==(const StatusMenuItem&) const = default;
};

// The header lines: the printers' status as the sidebar shows it, then the status line when there is one.
struct StatusMenuHeader {
    PrintersStatus printers;
    // The model's message and whether it reports an error.
    std::optional<std::string> message;
    bool messageIsError = false;
};

// The whole menu: the header, the hub's waiting prints, the window's pages, paper feed for the Bluetooth printers,
// reconnect and quit. Feed entries are enabled only for a ready printer.
std::vector<StatusMenuItem> statusMenu(const StatusMenuHeader& header, std::size_t waiting,
                                       const AppPrinters& printers);

// "1 Print Waits for You…", "3 Prints Wait for You…".
std::string waitingEntryTitle(std::size_t waiting);

} // namespace quillop
