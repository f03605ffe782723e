/*
 * Shows the state of adding printers as one row of widgets and passes its button presses to
 * AppPrinters. All the widgets are made once; refresh asks addPrinterView for the current state
 * and then shows, hides and enables them to match. The row does not listen to AppPrinters, so its
 * owner has to call refresh when the printers change.
 */
#include "Quillop/MainWindow/Settings/AddPrinterRow.h"

#include "Quillop/MainWindow/Settings/AddPrinterView.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/MainWindow/WrappedText.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

namespace quillop {

AddPrinterRow::AddPrinterRow(AppPrinters& printers, QWidget* parent) : QWidget(parent), printers_(printers) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // A small indicator that runs while the printers look or connect.
    progress_ = new QProgressBar(this);
    // An equal minimum and maximum of 0 makes Qt show a busy indicator instead of a percentage.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedSize(40, 8);
    headline_ = new WrappedText(WrappedText::noLimit, this);
    cancel_ = new QPushButton(AddPrinterView::cancelTitle, this);
    add_ = new QPushButton(AddPrinterView::addTitle, this);
    addVirtual_ = new QPushButton(AddPrinterView::addVirtualTitle, this);
    addVirtual_->setToolTip(AddPrinterView::addVirtualTip);
    // In a dialog push buttons are auto-default, so Return could otherwise press one of these.
    for (QPushButton* button : {cancel_, add_, addVirtual_}) button->setAutoDefault(false);

    row->addWidget(progress_);
    row->addWidget(headline_, 1, Qt::AlignVCenter);
    row->addWidget(cancel_);
    row->addWidget(add_);
    row->addWidget(addVirtual_);

    connect(cancel_, &QPushButton::clicked, this, [this] { printers_.stopAdding(); });
    connect(add_, &QPushButton::clicked, this, [this] { printers_.startAdding(); });
    connect(addVirtual_, &QPushButton::clicked, this, [this] { printers_.addVirtualPrinter(); });
    refresh();
}

void AddPrinterRow::refresh() {
    const AddPrinterView view = addPrinterView(printers_);
    using State = AddPrinterView::State;
    progress_->setVisible(view.state == State::working);
    // The headline takes the room between the state and the buttons; with the add button it stays empty.
    headline_->setText(QString::fromStdString(view.headline));
    headline_->setColor(view.state == State::blocked ? WindowStyle::red(palette()) : WindowStyle::secondary(palette()));
    cancel_->setVisible(view.showsCancel);
    // The add button gives way to the headline while working or blocked. Its enabled state and
    // tooltip are still set, so they are right when it returns.
    add_->setVisible(view.state == State::idle);
    add_->setEnabled(view.addEnabled);
    add_->setToolTip(QString::fromStdString(view.addTip));
    // Independent of the state: a virtual printer can be offered even while Bluetooth is blocked
    // or a search runs.
    addVirtual_->setVisible(view.showsAddVirtual);
    addVirtual_->setEnabled(view.addVirtualEnabled);
}

} // namespace quillop
