/*
 * Shows the printers' log as text in a fixed-size dialog and keeps a copy of the lines last
 * displayed. Each refresh compares the log with that copy, then either appends what is new or
 * replaces the whole text. Nothing here subscribes to the printers, so after construction the view
 * changes only when refresh() is called. Copying reads the log itself, not the view.
 */
#include "Quillop/MainWindow/Settings/BluetoothLog.h"

#include "Quillop/MainWindow/Settings/PrinterSettingsText.h"
#include "Quillop/MainWindow/WindowStyle.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace quillop {

BluetoothLog::BluetoothLog(AppPrinters& printers, QWidget* parent) : QDialog(parent), printers_(printers) {
    setWindowTitle(PrinterSettingsText::logTitle);
    setFixedSize(logSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(16, 16, 16, 16);
    auto* title = new QLabel(PrinterSettingsText::logTitle, this);
    title->setFont(WindowStyle::font(WindowStyle::Text::headline, font()));
    titleRow->addWidget(title);
    column->addLayout(titleRow);
    column->addWidget(WindowStyle::divider(Qt::Horizontal, this));

    lines_ = new QPlainTextEdit(this);
    lines_->setReadOnly(true);
    lines_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lines_->setFrameShape(QFrame::NoFrame);
    lines_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    lines_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The fixed-pitch face at the size of the caption.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFont caption = WindowStyle::font(WindowStyle::Text::caption, font());
    // pointSizeF() is -1 for a font whose size was set in pixels, so the size is then carried over
    // in pixels.
    if (caption.pointSizeF() > 0)
        mono.setPointSizeF(caption.pointSizeF());
    else
        mono.setPixelSize(caption.pixelSize());
    lines_->setFont(mono);
    lines_->document()->setDocumentMargin(12);
    // Selecting lines with the mouse keeps the focus on Done, so Return still closes the log.
    lines_->setFocusPolicy(Qt::ClickFocus);
    column->addWidget(lines_, 1);
    column->addWidget(WindowStyle::divider(Qt::Horizontal, this));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 12, 12, 12);
    auto* copy = new QPushButton(PrinterSettingsText::copyAll, this);
    copy->setAutoDefault(false);
    auto* done = new QPushButton(PrinterSettingsText::done, this);
    done->setDefault(true);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    buttons->addWidget(done);
    column->addLayout(buttons);
    connect(copy, &QPushButton::clicked, this, [this] { copyAll(); });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    done->setFocus();

    refresh();
}

void BluetoothLog::refresh() {
    const std::deque<std::string>& log = printers_.log();
    // An unchanged log leaves the text, the selection and the scroll position alone.
    if (log == shown_) return;
    QScrollBar& bar = *lines_->verticalScrollBar();
    // Read before the text changes, because added lines raise the maximum and the old position
    // would no longer equal it. The first fill counts as being at the newest line.
    const bool atNewest = shown_.empty() || bar.value() == bar.maximum();
    // True when the lines already shown are the unchanged start of the log: with 3 shown and 5 in
    // the log, the last 2 are appended. The size is tested first, so that log.begin() +
    // shown_.size() stays within the log. If older lines were dropped from the front, the
    // comparison fails and the text is set anew.
    const bool grown = log.size() > shown_.size() &&
                       std::equal(shown_.begin(), shown_.end(), log.begin(), log.begin() + shown_.size());
    if (grown) {
        // Only the new lines, so that a selection in the older ones survives.
        for (auto line = log.begin() + std::ptrdiff_t(shown_.size()); line != log.end(); ++line)
            lines_->appendPlainText(QString::fromStdString(*line));
    } else {
        lines_->setPlainText(QString::fromStdString(PrinterSettingsText::logText(log)));
    }
    // The copy must match the text at the end of each update, since the next call counts from its
    // size.
    shown_ = log;
    if (atNewest) scrollToNewest();
}

// The layout settles when the dialog is shown, so the scroll range found during construction may
// be out of date; hence the second scroll here, after the base class.
void BluetoothLog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    scrollToNewest();
}

void BluetoothLog::scrollToNewest() {
    QScrollBar& bar = *lines_->verticalScrollBar();
    bar.setValue(bar.maximum());
}

// Lines logged since the last refresh() are copied too, in the same wording as a full refill of
// the view.
void BluetoothLog::copyAll() {
    QClipboard& clipboard = *QGuiApplication::clipboard();
    clipboard.clear();
    clipboard.setText(QString::fromStdString(PrinterSettingsText::logText(printers_.log())));
}

} // namespace quillop
