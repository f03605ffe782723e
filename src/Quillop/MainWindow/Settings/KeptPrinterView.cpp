/*
 * Computes everything a kept printer's section displays as one plain value, without touching a
 * widget or changing a printer. The printer's place in the list decides the header, the move
 * buttons and the offer to make it default; the name field decides the renaming part; readiness
 * and the simulation switch decide the actions.
 */
#include "Quillop/MainWindow/Settings/KeptPrinterView.h"

#include "PrinterProtocol/UUIDText.h"
#include "Quillop/MainWindow/PrintersStatus.h"

#include <QString>

#include <algorithm>

namespace quillop {

std::string keptPrinterFootnote(const AppPrinter& printer) {
    // The name is lowered through QString because that handles letters beyond ASCII, which a
    // byte-by-byte conversion of UTF-8 would miss.
    if (printer.isVirtual())
        return "A virtual printer, on this Mac's screen: prints to it come out of the notch, or the top of the "
               "screen, and hang there until thrown away. Right-click one for what to do with it. Senders on the hub "
               "pick it as @you/" +
               QString::fromStdString(printer.name()).toLower().toStdString() + ".";
    std::string text;
    if (const auto model = printer.model()) text = *model + " ";
    text += shortID(printer.id());
    if (const auto version = printer.version(); version && !version->empty()) text += ", firmware " + *version;
    return text + ". Use 100 for anything with text: at 80, thin strokes print faded. Labels may want more.";
}

KeptPrinterView keptPrinterView(const AppPrinters& printers, const AppPrinter& printer, bool simulate,
                                std::string_view field) {
    const auto list = printers.printers();
    const int count = int(list.size());
    // Matched by id, so a different connection object for the same printer is still found.
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const auto& kept) { return kept->id() == printer.id(); });
    // A printer that has just left the list reads as the first.
    const int position = found == list.end() ? 0 : int(found - list.begin());
    const bool isDefault = printers.isDefault(printer);

    KeptPrinterView view;
    view.hasMoveButtons = count >= 2;
    view.header = count < 2 ? KeptPrinterView::soleHeader : markedDefault(printer.name(), isDefault);
    // With three printers, position 0 can't move up, position 1 gets the tip about becoming the
    // default, and position 2 can't move down.
    view.moveUpEnabled = position != 0;
    view.moveUpTip = position == 1 ? KeptPrinterView::toTheTopTip : KeptPrinterView::upTip;
    view.moveDownEnabled = position != count - 1;

    view.edited = field != printer.name();
    // Asked only about an edited name, so the kept name never shows a problem.
    if (view.edited) view.problem = printers.nameProblem(printer, field);
    view.renameEnabled = view.edited && !view.problem;

    view.isVirtual = printer.isVirtual();
    view.showsIntensity = !view.isVirtual;
    view.intensity = printer.intensity();
    view.intensityText = std::to_string(view.intensity);
    view.feedEnabled = printer.isReady();
    // Simulation lets a slip be printed without a ready printer; feeding and asking for status
    // still need one.
    view.printSlipEnabled = printer.isReady() || simulate;
    view.askStatusEnabled = printer.isReady();

    view.showsMakeDefault = count >= 2 && !isDefault;
    view.footnote = keptPrinterFootnote(printer);
    return view;
}

} // namespace quillop
