/*
 * Derives the add row's state from the kept printers, the manager's headline and the Bluetooth
 * state, changing nothing.
 */
#include "Quillop/MainWindow/Settings/AddPrinterView.h"

namespace quillop {

AddPrinterView addPrinterView(const AppPrinters& printers) {
    const KeptPrinters& kept = printers.kept();
    const bool full = int(kept.printers().size()) >= KeptPrinters::maxPrinters;
    const auto headline = printers.headline();

    AddPrinterView view;
    // No headline leaves the default idle state. With one, Bluetooth being on means work in
    // progress; otherwise the same headline is shown as a blockage.
    if (headline) {
        view.headline = *headline;
        if (printers.bluetooth().kind == BluetoothState::Kind::on) {
            view.state = AddPrinterView::State::working;
            view.showsCancel = !kept.bluetoothPrinters().empty();
        } else {
            view.state = AddPrinterView::State::blocked;
        }
    }
    // Both kinds of printer share one limit, so reaching maxPrinters disables both buttons.
    view.addEnabled = !full;
    view.addTip =
        full ? "A Mac can keep " + std::to_string(KeptPrinters::maxPrinters) + " printers." : AddPrinterView::searchTip;
    view.showsAddVirtual = !kept.virtualPrinter();
    view.addVirtualEnabled = !full;
    return view;
}

} // namespace quillop
