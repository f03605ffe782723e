/*
 * Builds the printers page: one section for each kept printer on top, then fixed sections for
 * other devices, adding, printing and testing. The model's signals drive it: a change to the
 * printers goes through refresh(), which first matches the sections to the list and then updates
 * whatever depends on it, while the switches and the other devices have their own update methods.
 * User changes go to the model and come back as signals. The question before forgetting and the
 * Bluetooth log open without blocking, so the page goes on updating while they are up.
 */
#include "Quillop/MainWindow/Settings/PrinterSettings.h"

#include "Quillop/MainWindow/Settings/AddPrinterRow.h"
#include "Quillop/MainWindow/Settings/BluetoothLog.h"
#include "Quillop/MainWindow/Settings/KeptPrinterSection.h"
#include "Quillop/MainWindow/Settings/PrinterSettingsText.h"
#include "Quillop/MainWindow/Settings/SettingsSection.h"
#include "Quillop/MainWindow/Symbols.h"
#include "Quillop/MainWindow/WindowStyle.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace quillop {

namespace PrinterText = PrinterSettingsText;

namespace {

// A printer of another computer: its symbol and name.
QWidget* otherDeviceLabel(const HubOtherPrinter& other, QWidget* parent) {
    auto* label = new QWidget(parent);
    auto* row = new QHBoxLayout(label);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* symbol = new SymbolView(other.board ? "cpu" : "laptopcomputer", 16, 16, label);
    auto* name = new QLabel(text(other.name), label);
    // The name comes from another computer. Left to itself a QLabel guesses the format, and a name
    // that looks like markup would be rendered as such.
    name->setTextFormat(Qt::PlainText);
    row->addWidget(symbol);
    row->addWidget(name);
    return label;
}

} // namespace

PrinterSettings::PrinterSettings(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(22);

    others_ = new SettingsSection(this);
    others_->setHeader(PrinterText::otherDevicesHeader);
    others_->setNote(PrinterText::otherDevicesNote);
    // Sections added here keep their order for good. syncSections() inserts the printers' sections
    // from index 0, which keeps them above these.
    column_->addWidget(others_);

    adding_ = new SettingsSection(this);
    addRow_ = new AddPrinterRow(model_.printers(), adding_);
    adding_->form().addRow(addRow_);
    column_->addWidget(adding_);

    auto* printing = new SettingsSection(this);
    printing->setHeader(PrinterText::printingHeader);
    lighter_ = new QCheckBox(PrinterText::lighterWhenHot, printing);
    printing->form().addRow(lighter_);
    printing->setNote(text(PrinterText::printingNote()));
    column_->addWidget(printing);
    connect(lighter_, &QCheckBox::toggled, this, [this](bool on) { model_.setLighterWhenHot(on); });

    auto* testing = new SettingsSection(this);
    testing->setHeader(PrinterText::testingHeader);
    simulate_ = new QCheckBox(PrinterText::simulate, testing);
    testing->form().addRow(simulate_);
    auto* logButtons = new QWidget(testing);
    auto* logRow = new QHBoxLayout(logButtons);
    logRow->setContentsMargins(0, 0, 0, 0);
    auto* reconnect = new QPushButton(PrinterText::reconnectAll, logButtons);
    reconnect->setToolTip(PrinterText::reconnectAllTip);
    auto* show = new QPushButton(PrinterText::showLog, logButtons);
    logRow->addStretch(1);
    logRow->addWidget(reconnect);
    logRow->addWidget(show);
    testing->form().addRow(PrinterText::logLabel, logButtons);
    testing->setNote(PrinterText::testingNote);
    column_->addWidget(testing);
    // The stretch takes up spare height, so the sections stay together at the top.
    column_->addStretch(1);
    connect(simulate_, &QCheckBox::toggled, this, [this](bool on) { model_.setSimulate(on); });
    connect(reconnect, &QPushButton::clicked, this, [this] { model_.printers().reconnect(); });
    connect(show, &QPushButton::clicked, this, [this] { showLog(); });

    connect(&model_, &AppModel::printersChanged, this, [this] { refresh(); });
    connect(&model_, &AppModel::hubOtherPrintersChanged, this, [this] { showOtherDevices(); });
    // The sections need a refresh too, because simulation decides whether a slip can be printed on
    // a printer that is not ready.
    connect(&model_, &AppModel::simulateChanged, this, [this] {
        showSwitches();
        refresh();
    });
    connect(&model_, &AppModel::lighterWhenHotChanged, this, [this] { showSwitches(); });

    // The signals report only later changes, so the present state is shown once by hand.
    showOtherDevices();
    showSwitches();
    refresh();
}

void PrinterSettings::refresh() {
    syncSections();
    // Read after syncSections(), which has just brought sections_ in line with the printers;
    // before it, the count could be out of date.
    const bool noPrinter = sections_.empty();
    adding_->setHeader(text(PrinterText::addingHeader(noPrinter).value_or("")));
    adding_->setNote(text(PrinterText::addingNote(noPrinter)));
    addRow_->refresh();
    // The printer may be renamed while the question is open, so its title is written again.
    if (forgetting_) forgetting_->setText(text(PrinterText::forgetTitle(forgettingPrinter_.get())));
    if (log_) log_->refresh();
}

// Sections are reused by printer id instead of being rebuilt, so a half-typed name and the
// keyboard focus survive a change elsewhere in the list.
void PrinterSettings::syncSections() {
    std::vector<KeptPrinterSection*> next;
    for (const auto& printer : model_.printers().printers()) {
        const QUuid id = printer->id();
        const auto kept = std::find_if(sections_.begin(), sections_.end(),
                                       [&](KeptPrinterSection* section) { return section->id() == id; });
        if (kept != sections_.end()) {
            (*kept)->refresh(printer);
            next.push_back(*kept);
        } else {
            // The callback holds the id, not the printer, because the connection may have been
            // replaced by the time the button is clicked.
            next.push_back(new KeptPrinterSection(
                model_, printer, [this, id] { askToForget(id); }, this));
        }
    }
    for (KeptPrinterSection* section : sections_)
        if (std::find(next.begin(), next.end(), section) == next.end()) {
            // The section is hidden because deletion waits for the event loop, and until then it
            // would stay drawn at its old place. Deletion is deferred since the change that led
            // here may have begun in one of the section's own controls, whose handler is then
            // still running.
            column_->removeWidget(section);
            section->hide();
            section->deleteLater();
        }
    // When the order is unchanged the layout is left alone. Otherwise all sections are taken out
    // and put back by index: going from A, B, C to B, A, C inserts B at 0, A at 1 and C at 2.
    // Taking a widget out of the layout does not delete it.
    if (next != sections_) {
        for (KeptPrinterSection* section : next) column_->removeWidget(section);
        for (std::size_t i = 0; i < next.size(); ++i) column_->insertWidget(int(i), next[i]);
    }
    sections_ = std::move(next);
}

void PrinterSettings::showOtherDevices() {
    const auto& others = model_.hubOtherPrinters();
    // The rows are made anew each time; removeRow() also deletes the widgets in the row, so
    // nothing from the last list is left behind.
    QFormLayout& form = others_->form();
    while (form.rowCount() > 0) form.removeRow(0);
    for (const HubOtherPrinter& other : others) {
        auto* where = new QLabel(text(PrinterText::otherDeviceValue(other)), others_);
        where->setTextFormat(Qt::PlainText);
        where->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        WindowStyle::setTextColor(*where, WindowStyle::secondary(where->palette()));
        form.addRow(otherDeviceLabel(other, others_), where);
    }
    // Hides the header and note as well when there is no other device to list.
    others_->setVisible(!others.empty());
}

void PrinterSettings::showSwitches() {
    // setChecked() emits toggled, which the constructor connects to the model's setters. The
    // blockers keep showing a value from being taken for the user changing it.
    const QSignalBlocker quietLighter(lighter_);
    const QSignalBlocker quietSimulate(simulate_);
    lighter_->setChecked(model_.lighterWhenHot());
    simulate_->setChecked(model_.simulate());
}

void PrinterSettings::askToForget(const QUuid& id) {
    // Looked up at the moment of asking; there is no connection if the printer has gone in the
    // meantime. Only one question can be open at a time.
    auto printer = model_.printers().connection(id);
    if (!printer || forgetting_) return;
    // This shared pointer keeps the printer alive until the question is answered, even if it
    // leaves the list first.
    forgettingPrinter_ = printer;
    auto* confirmation = new QMessageBox(this);
    confirmation->setWindowModality(Qt::WindowModal);
    confirmation->setIcon(QMessageBox::Warning);
    confirmation->setTextFormat(Qt::PlainText);
    confirmation->setText(text(PrinterText::forgetTitle(printer.get())));
    confirmation->setInformativeText(text(PrinterText::forgetMessage(printer->kind())));
    QPushButton* forget = confirmation->addButton(PrinterText::forgetAction, QMessageBox::DestructiveRole);
    QPushButton* cancel = confirmation->addButton(QMessageBox::Cancel);
    // Return and Escape both keep the printer: only the button forgets it.
    confirmation->setDefaultButton(cancel);
    confirmation->setEscapeButton(cancel);
    // The answer is dealt with here because open() returns at once. Closing the box by Escape
    // counts as the cancel button. Both members are cleared whatever the answer, or askToForget()
    // would refuse to ask again.
    connect(confirmation, &QMessageBox::finished, this, [this, confirmation, forget] {
        if (confirmation->clickedButton() == forget && forgettingPrinter_)
            model_.printers().forget(*forgettingPrinter_);
        forgettingPrinter_.reset();
        forgetting_ = nullptr;
        // Deferred, because the box is still emitting this signal.
        confirmation->deleteLater();
    });
    forgetting_ = confirmation;
    confirmation->open();
}

void PrinterSettings::showLog() {
    // While a log is open, another click does nothing.
    if (log_) return;
    log_ = new BluetoothLog(model_.printers(), this);
    log_->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once; refresh() passes later changes to the printers on to the open log.
    log_->open();
}

} // namespace quillop
