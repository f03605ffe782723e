/*
 * Builds the tray menu as plain data, top to bottom, without touching any widget. Small helpers
 * make one entry each, and separate divides the groups. Entries carry a command and, for paper
 * feed, a printer's id instead of a pointer, so the list can outlive the printers it was made
 * from.
 */
#include "Quillop/Shell/StatusMenu.h"

#include "Quillop/Model/AppPrinters.h"

namespace quillop {

namespace {

using Item = StatusMenuItem;

Item note(std::string title, std::string symbol = {}, bool isReady = false, bool isError = false) {
    Item item;
    item.kind = Item::Kind::note;
    item.title = std::move(title);
    item.enabled = false;
    item.symbol = std::move(symbol);
    item.isReady = isReady;
    item.isError = isError;
    return item;
}

// Kind and enabled keep their defaults, so the entry is a command that can be chosen.
Item command(std::string title, StatusCommand what, std::string shortcut = {}) {
    Item item;
    item.title = std::move(title);
    item.command = what;
    item.shortcut = std::move(shortcut);
    return item;
}

// A null printer is allowed: the entry is still made, but disabled and without an id.
Item feed(std::string title, const AppPrinter* printer) {
    Item item = command(std::move(title), StatusCommand::feedPaper);
    if (printer) item.printer = printer->id();
    item.enabled = printer && printer->isReady();
    return item;
}

// A separator between groups; none before the first group, when the header is empty.
void separate(std::vector<Item>& items) {
    // With an empty header and 2 prints waiting, the first call adds nothing and the menu starts
    // with "2 Prints Wait for You…"; the next call then puts a separator before "Open Quillop".
    if (items.empty()) return;
    Item item;
    item.kind = Item::Kind::separator;
    items.push_back(item);
}

} // namespace

std::string waitingEntryTitle(std::size_t waiting) {
    if (waiting == 1) return "1 Print Waits for You…";
    return std::to_string(waiting) + " Prints Wait for You…";
}

std::vector<StatusMenuItem> statusMenu(const StatusMenuHeader& header, std::size_t waiting,
                                       const AppPrinters& printers) {
    std::vector<Item> items;
    for (const PrinterLine& line : header.printers.lines) {
        items.push_back(note(line.summary, line.systemImage, line.isReady));
        // Details follow their printer's line as a note without a symbol, marked as an error when
        // the line tells of a problem.
        if (line.details) items.push_back(note(*line.details, {}, false, line.isProblem));
    }
    if (header.printers.simulating) items.push_back(note(simulatingNote, "eye"));
    if (header.message) items.push_back(note(*header.message, {}, false, header.messageIsError));

    if (waiting > 0) {
        separate(items);
        items.push_back(command(waitingEntryTitle(waiting), StatusCommand::openInbox));
    }

    separate(items);
    items.push_back(command("Open Quillop", StatusCommand::openWindow));
    items.push_back(command("History", StatusCommand::openHistory));
    items.push_back(command("Settings…", StatusCommand::openSettings, "Ctrl+,"));

    separate(items);
    // Virtual printers take no paper.
    std::vector<std::shared_ptr<AppPrinter>> bluetooth;
    for (auto& printer : printers.printers())
        if (!printer->isVirtual()) bluetooth.push_back(std::move(printer));
    // With no Bluetooth printer the entry stays in place but disabled; with one it feeds that
    // printer directly. From two on, a submenu names each, and each entry is enabled by its own
    // printer's readiness.
    if (bluetooth.size() < 2) {
        // The raw pointer is used only during the call; the shared pointers in bluetooth keep the
        // printer alive until then.
        items.push_back(feed("Feed Paper", bluetooth.empty() ? nullptr : bluetooth.front().get()));
    } else {
        Item paper;
        paper.kind = Item::Kind::submenu;
        paper.title = "Feed Paper";
        for (const auto& printer : bluetooth) paper.submenu.push_back(feed(printer->name(), printer.get()));
        items.push_back(std::move(paper));
    }
    items.push_back(command("Reconnect", StatusCommand::reconnect));

    separate(items);
    items.push_back(command("Quit Quillop", StatusCommand::quit, "Ctrl+Q"));
    return items;
}

} // namespace quillop
