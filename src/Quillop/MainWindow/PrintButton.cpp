/*
 * Works out the Print button's face as plain data, then paints it by hand. printButtonFace derives
 * the face from the model and a printer; refresh stores it and copies title, shortcut, tooltip and
 * enabled state into the QPushButton. paintEvent reads the text and state back from the button and
 * takes just the symbol from the stored face. Changes of printers, simulation or chosen printer
 * lead to refresh through the model's signals.
 */
#include "Quillop/MainWindow/PrintButton.h"

#include "Quillop/MainWindow/Symbols.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/Model/AppModel.h"

#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace quillop {

namespace {

const QKeySequence printShortcut(Qt::CTRL | Qt::Key_Return);

} // namespace

PrintButtonFace printButtonFace(const AppModel& model, const AppPrinter* printer, bool isEmpty,
                                const std::string& title) {
    PrintButtonFace face;
    // Printing is tested before simulation, so with both the title reads "Printing…" while the
    // symbol is still the eye and the tooltip the one for simulating.
    if (printer && printer->isPrinting())
        face.title = "Printing…";
    else if (model.simulate())
        face.title = "Simulate";
    else
        face.title = title;
    face.symbol = model.simulate() ? "eye" : "printer";
    // A missing printer is passed on as null: canPrint decides what that means, and is not asked
    // at all when there are no rows.
    face.enabled = !isEmpty && model.canPrint(printer);
    // The shortcut as this desktop writes it.
    face.toolTip = model.simulate() ? "Saves it to History without printing (Simulate is on)"
                                    : "Print (" + printShortcut.toString(QKeySequence::NativeText).toStdString() + ")";
    return face;
}

PrintButton::PrintButton(AppModel& model, std::string title, std::function<bool()> isEmpty, PrinterChoice printer,
                         Action action, QWidget* parent)
    : QPushButton(parent), model_(model), title_(std::move(title)), isEmpty_(std::move(isEmpty)),
      printer_(std::move(printer)), action_(std::move(action)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPushButton::clicked, this, [this] {
        // A task of its own: the press returns at once.
        action_();
    });
    connect(&model_, &AppModel::printersChanged, this, &PrintButton::refresh);
    connect(&model_, &AppModel::simulateChanged, this, &PrintButton::refresh);
    connect(&model_, &AppModel::printOnChanged, this, &PrintButton::refresh);
    // Calls isEmpty_ and the printer choice already during construction, so what they capture must
    // be ready by then. isEmpty_ must hold a function; printer_ may be empty.
    refresh();
}

std::shared_ptr<AppPrinter> PrintButton::printerInQuestion() const {
    return printer_ ? printer_() : model_.printerToPrintOn();
}

void PrintButton::refresh() {
    // The shared pointer is held here so that the printer outlives the raw pointer passed on
    // below.
    const auto printer = printerInQuestion();
    face_ = printButtonFace(model_, printer.get(), isEmpty_(), title_);
    setText(QString::fromStdString(face_.title));
    // After the text, which would otherwise take the shortcut for its mnemonic.
    setShortcut(printShortcut);
    setToolTip(QString::fromStdString(face_.toolTip));
    setEnabled(face_.enabled);
    update();
}

QSize PrintButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // With a font 16 pixels high, the symbol and gap take 22 of the 64 pixels, which leaves 21 on
    // either side.
    return QSize(metrics.horizontalAdvance(text()) + 64, metrics.height() + 16);
}

QSize PrintButton::minimumSizeHint() const {
    return QSize(80, sizeHint().height());
}

void PrintButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    // Set in by half a pixel so that a one-pixel outline, centred on the path, fills whole pixels
    // and stays inside the widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = 7;
    QColor fill = WindowStyle::accent(colors);
    QColor ink = colors.color(QPalette::HighlightedText);
    // The order matters: a disabled button never reacts to the mouse, and a pressed one, usually
    // under the mouse too, darkens instead of lightening.
    if (!isEnabled()) {
        fill = colors.color(QPalette::Button);
        ink = WindowStyle::secondary(colors);
    } else if (isDown()) {
        fill = fill.darker(118);
    } else if (underMouse()) {
        fill = fill.lighter(108);
    }
    QPainterPath shape;
    shape.addRoundedRect(area, radius, radius);
    painter.fillPath(shape, fill);
    if (!isEnabled()) {
        painter.setPen(QPen(WindowStyle::divider(colors), 1));
        painter.drawPath(shape);
    }
    if (hasFocus() && isEnabled()) {
        QColor ring = WindowStyle::accent(colors);
        ring.setAlphaF(0.45f);
        painter.setPen(QPen(ring, 2));
        // The radius shrinks by the same 1.5 as the inset, to 5.5, so the ring's corners run
        // parallel to the button's.
        painter.drawRoundedRect(area.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5, radius - 1.5);
    }

    // The symbol and the title, centred together.
    const QFontMetrics metrics(font());
    const int symbolSize = metrics.height();
    const int gap = 6;
    const int textWidth = metrics.horizontalAdvance(text());
    // For a width of 200, a symbol of 16 and a text of 58, left is (200 - 16 - 6 - 58) / 2 = 60
    // and the text starts at 82.
    const int left = (width() - symbolSize - gap - textWidth) / 2;
    painter.drawPixmap(QPoint(left, (height() - symbolSize) / 2),
                       Symbols::pixmap(face_.symbol, symbolSize, devicePixelRatioF(), ink));
    painter.setPen(ink);
    painter.drawText(QRect(left + symbolSize + gap, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}

} // namespace quillop
