/*
 * Condenses the printers' state, simulation and the waiting count into one look that can be
 * compared, and prepares its texts for the badge and the tool tip.
 */
#include "Quillop/Shell/StatusItemLook.h"

#include "Quillop/Model/AppPrinters.h"

#include <QTextDocument>

namespace quillop {

StatusIconLook statusIconLook(const AppPrinters& printers, bool simulate, std::size_t waiting) {
    StatusIconLook look;
    look.waiting = waiting;
    const bool ready = printers.anyReady();
    // Printing wins over ready; with neither, the look keeps its default state, unavailable.
    if (printers.anyPrinting())
        look.state = Brand::MenuBarState::printing;
    else if (ready)
        look.state = Brand::MenuBarState::ready;
    // One waiting print is enough to keep the icon at full strength, even with no printer ready.
    look.dimmed = !ready && !simulate && waiting == 0;
    // One line each; with nothing kept and nothing under way the summary is empty and adds no blank line.
    const auto addLine = [&look](const std::string& line) {
        if (!look.toolTip.empty()) look.toolTip += '\n';
        look.toolTip += line;
    };
    addLine(printers.summary());
    if (simulate) addLine("Simulating");
    if (waiting > 0) addLine(std::to_string(waiting) + " waiting for your approval");
    return look;
}

std::string waitingBadgeText(std::size_t waiting) {
    // Two characters at most, which bounds the badge's width: 9 gives "9", 10 gives "9+".
    return waiting > 9 ? std::string("9+") : std::to_string(waiting);
}

QString trayToolTip(const std::string& text) {
    const QString plain = QString::fromStdString(text);
    if (!Qt::mightBeRichText(plain)) return plain;
    // The conversion escapes the markup characters and carries line breaks over, so the tip keeps
    // its separate lines.
    return Qt::convertFromPlainText(plain, Qt::WhiteSpaceNormal);
}

} // namespace quillop
