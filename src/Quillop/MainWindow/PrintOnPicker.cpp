/*
 * Fills a combo box with the kept printers and writes the user's choice to the model by printer
 * id. The model's signals lead back to refresh, which rebuilds the entries and selects the model's
 * current printer, so the box holds no choice of its own.
 */
#include "Quillop/MainWindow/PrintOnPicker.h"

#include "Quillop/MainWindow/PrintersStatus.h"
#include "Quillop/Model/AppModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace quillop {

std::vector<PrintOnEntry> printOnEntries(const AppPrinters& printers) {
    std::vector<PrintOnEntry> entries;
    for (const auto& printer : printers.printers()) {
        std::string text = markedDefault(printer->name(), printers.isDefault(*printer));
        if (!printer->isReady()) text += ", not connected";
        entries.push_back({printer->id(), std::move(text)});
    }
    return entries;
}

PrintOnPicker::PrintOnPicker(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), box_(new QComboBox(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* label = new QLabel("Print on", this);
    label->setBuddy(box_);
    layout->addWidget(label);
    layout->addWidget(box_, 1);
    box_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box_->setMinimumContentsLength(12);
    // activated comes from the user's choice, not from setCurrentIndex, so refreshing never stores
    // a printer.
    connect(box_, &QComboBox::activated, this, [this](int index) {
        const QUuid id = box_->itemData(index).toUuid();
        if (!id.isNull()) model_.setPrintOn(id);
    });
    connect(&model_, &AppModel::printersChanged, this, &PrintOnPicker::refresh);
    connect(&model_, &AppModel::printOnChanged, this, &PrintOnPicker::refresh);
    refresh();
}

void PrintOnPicker::refresh() {
    const auto entries = printOnEntries(model_.printers());
    setVisible(entries.size() > 1);
    // Clearing and refilling moves the current index, which listeners on the box would otherwise
    // hear as changes.
    const QSignalBlocker quiet(box_);
    box_->clear();
    for (const auto& entry : entries) box_->addItem(QString::fromStdString(entry.text), entry.id);
    // Without a printer the first entry stays current; one that is not in the list gives -1, which
    // leaves nothing selected.
    if (const auto printer = model_.printerToPrintOn()) box_->setCurrentIndex(box_->findData(printer->id()));
}

} // namespace quillop
