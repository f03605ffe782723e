/*
 * Lays out a symbol beside two wrapping lines of text and fills them from a printer. The layout is
 * made once; each call to showPrinter() sets symbol, texts and colours again from the printer
 * passed in. No printer is kept, so the caller has to call again when the printer changes.
 */
#include "Quillop/MainWindow/Settings/KeptPrinterStatus.h"

#include "Quillop/MainWindow/Settings/SettingsGlyphs.h"
#include "Quillop/MainWindow/Settings/SettingsLook.h"
#include "Quillop/MainWindow/Settings/WrappingLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillop {

namespace {
// Smaller than the fixed 24 of the symbol's label, so the texts start at the same place whichever
// glyph is shown.
constexpr int symbolSize = 20;

} // namespace

KeptPrinterStatus::KeptPrinterStatus(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    symbol_ = new QLabel(this);
    symbol_->setFixedWidth(24);
    symbol_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(symbol_, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    summary_ = new WrappingLabel(this);
    summary_->setFont(SettingsLook::headlineFont(font()));
    details_ = new WrappingLabel(this);
    details_->setFont(SettingsLook::captionFont(font()));
    texts->addWidget(summary_);
    texts->addWidget(details_);
    row->addLayout(texts, 1);
}

void KeptPrinterStatus::showPrinter(const AppPrinter& printer) {
    using SettingsGlyphs::Glyph;
    // Being virtual outranks being ready in the choice of glyph; the tint below depends on
    // readiness alone.
    const Glyph glyph = printer.isVirtual() ? Glyph::laptop : printer.isReady() ? Glyph::printerFilled : Glyph::printer;
    const QColor tint =
        printer.isReady() ? palette().color(QPalette::Highlight) : SettingsLook::secondaryColor(palette());
    symbol_->setPixmap(SettingsGlyphs::icon(glyph, symbolSize, tint).pixmap(symbolSize, symbolSize));

    summary_->setText(QString::fromStdString(printer.headline()));
    const auto details = printer.details();
    // Hidden rather than left blank, so that a printer without readings leaves no empty line under
    // its headline.
    details_->setVisible(details.has_value());
    details_->setText(details ? QString::fromStdString(*details) : QString());
    const auto status = printer.status();
    const bool problem = status && status->problem;
    SettingsLook::setTextColor(*details_, problem ? SettingsLook::problemColor(palette())
                                                  : SettingsLook::secondaryColor(palette()));
}

} // namespace quillop
