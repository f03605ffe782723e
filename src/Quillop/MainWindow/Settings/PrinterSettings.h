#pragma once

#include "Quillop/MainWindow/Settings/BluetoothLog.h"
#include "Quillop/Model/AppModel.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QVBoxLayout;

namespace quillop {

class AddPrinterRow;
class KeptPrinterSection;
class SettingsSection;

// The Printers settings page: a section per kept printer in kept order, the printers of the hub account's other
// computers, the row that adds printers, the printing and testing switches. It owns what a printer's section can
// only ask for: the confirmation before a printer is forgotten, and the Bluetooth log. Both go with the page.
class PrinterSettings final : public QWidget {
    Q_OBJECT
public:
    explicit PrinterSettings(AppModel& model, QWidget* parent = nullptr);

    // The open confirmation and log, none while closed.
    QMessageBox* forgetting() const { return forgetting_; }
    BluetoothLog* log() const { return log_; }

private:
    void refresh();
    // One section per kept printer, in kept order; a section stays with its printer as the order changes.
    void syncSections();
    void showOtherDevices();
    void showSwitches();
    void askToForget(const QUuid& id);
    void showLog();

    AppModel& model_;
    QVBoxLayout* column_;
    std::vector<KeptPrinterSection*> sections_;
    SettingsSection* others_;
    SettingsSection* adding_;
    AddPrinterRow* addRow_;
    QCheckBox* lighter_;
    QCheckBox* simulate_;
    QPointer<QMessageBox> forgetting_;
    // The printer the confirmation presents.
    std::shared_ptr<AppPrinter> forgettingPrinter_;
    QPointer<BluetoothLog> log_;
};

} // namespace quillop
