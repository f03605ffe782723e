/*
 * Turns the state of the printers into plain lines of text, flags and symbol names for the status
 * views to draw. printersStatus gathers them by way of printerLine, which marks the default
 * through markedDefault.
 */
#include "Quillop/MainWindow/PrintersStatus.h"

#include "Quillop/Model/AppModel.h"

namespace quillop {

std::string markedDefault(std::string text, bool isDefault) {
    if (isDefault) text += " (default)";
    return text;
}

PrinterLine printerLine(const AppPrinter& printer, bool isDefault) {
    PrinterLine line;
    line.summary = markedDefault(printer.headline(), isDefault);
    line.details = printer.details();
    line.isReady = printer.isReady();
    const auto status = printer.status();
    // A printer without a status counts as having no problem.
    line.isProblem = status && status->problem.has_value();
    if (printer.isVirtual())
        line.systemImage = "laptopcomputer";
    else
        line.systemImage = printer.isReady() ? "printer.fill" : "printer";
    return line;
}

PrintersStatus printersStatus(const AppModel& model) {
    const AppPrinters& printers = model.printers();
    // With a single printer there is no other to tell the default from.
    const bool several = printers.printers().size() >= 2;
    PrintersStatus status;
    // The default mark depends on the number in printers(), not in shownPrinters(), so a single
    // line shown can still carry it.
    for (const auto& printer : printers.shownPrinters())
        status.lines.push_back(printerLine(*printer, several && printers.isDefault(*printer)));
    if (const auto headline = printers.headline())
        status.lines.push_back(PrinterLine{*headline, std::nullopt, false, false, "printer"});
    status.simulating = model.simulate();
    return status;
}

std::string hubWaitingText(std::size_t count) {
    if (count == 0) return {};
    if (count == 1) return "1 print waits for you";
    return std::to_string(count) + " prints wait for you";
}

} // namespace quillop
