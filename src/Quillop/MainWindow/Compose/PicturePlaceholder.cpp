/*
 * Lays out what the Image page shows while it has no picture, as one centred column, and passes
 * its two buttons on to the model. Choosing a file goes straight to the model, while pasting goes
 * through pasteClipboard(). The widget keeps no state of the picture itself; a refusal is shown by
 * the message text, which is given the same model.
 */
#include "Quillop/MainWindow/Compose/PicturePlaceholder.h"

#include "Quillop/MainWindow/Compose/ClipboardPaste.h"
#include "Quillop/MainWindow/LinkButton.h"
#include "Quillop/MainWindow/MessageText.h"
#include "Quillop/MainWindow/Symbols.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/Model/AppModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillop {

PicturePlaceholder::PicturePlaceholder(AppModel& model, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    // This stretch and the equal one at the end share the spare height, which keeps the column in
    // the middle.
    outer->addStretch(1);

    const QColor secondary = WindowStyle::secondary(palette());
    auto* symbol = new SymbolView("photo", 56, 56, this);
    symbol->setColor(secondary);
    outer->addWidget(symbol, 0, Qt::AlignHCenter);
    outer->addSpacing(12);

    auto* title = new QLabel(QStringLiteral("No Picture"), this);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = WindowStyle::font(WindowStyle::Text::title3, font());
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    outer->addWidget(title, 0, Qt::AlignHCenter);
    outer->addSpacing(6);

    auto* description = new QLabel(QStringLiteral("Drop a picture here or on the menu bar icon, paste one, or choose a "
                                                  "file. Anything wider than 48 mm is scaled down to fit."),
                                   this);
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignHCenter);
    WindowStyle::setTextColor(*description, secondary);
    // A column of a readable width, as tall as its lines at that width.
    description->setFixedWidth(380);
    // A wrapped label's height depends on its width, so it is asked for at the same 380 pixels,
    // after the text and wrapping are set.
    description->setFixedHeight(description->heightForWidth(380));
    outer->addWidget(description, 0, Qt::AlignHCenter);
    outer->addSpacing(14);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(20);
    // Stretches on both sides keep the two buttons together in the middle.
    actions->addStretch(1);
    choose_ = new LinkButton(QStringLiteral("Choose\u2026"), this);
    paste_ = new LinkButton(QStringLiteral("Paste"), this);
    actions->addWidget(choose_);
    actions->addWidget(paste_);
    actions->addStretch(1);
    outer->addLayout(actions);
    // Without it, the page would show no word of a picture it refused: only the paper column has a status line.
    outer->addSpacing(14);
    message_ = new MessageText(model, this);
    message_->setAlignment(Qt::AlignHCenter);
    message_->setFixedWidth(380);
    outer->addWidget(message_, 0, Qt::AlignHCenter);
    outer->addStretch(1);

    // The lambdas hold the model by reference, so it must outlive this widget. With the widget as
    // context, the connections end when it is destroyed.
    connect(choose_, &QAbstractButton::clicked, this, [&model] { model.chooseFile(); });
    connect(paste_, &QAbstractButton::clicked, this, [&model] { pasteClipboard(model); });
}

} // namespace quillop
