/*
 * Builds the controls for one kept printer once, then brings them up to date from a freshly
 * computed KeptPrinterView whenever something changes. User actions go to the model's printers, to
 * the printer itself or to the callback for forgetting. refresh() is the one place that decides
 * what is visible, enabled and written, so handlers that change something shown here end in it or
 * leave it to the page to call it. The printer is held by shared pointer and can be exchanged for
 * a newer connection with the same id, which is why handlers read printer_ when they run.
 */
#include "Quillop/MainWindow/Settings/KeptPrinterSection.h"

#include "Quillop/MainWindow/PrintersStatusView.h"
#include "Quillop/MainWindow/Settings/KeptPrinterView.h"
#include "Quillop/MainWindow/Symbols.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/MainWindow/WrappedText.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace quillop {

namespace {

// Only the icon is drawn; the title is there for assistive technology. The icon takes its colour
// from the parent's palette at the time of this call.
QToolButton* moveButton(const char* title, std::string_view symbol, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(title);
    button->setAccessibleName(title);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setIcon(Symbols::icon(symbol, parent->palette().color(QPalette::WindowText)));
    return button;
}

// Scrolling the page over the slider scrolls the page: the slider takes the wheel only once it has the focus, so
// that an intensity is never changed and stored by a scroll that happened to pass over it.
class IntensitySlider final : public QSlider {
public:
    // StrongFocus accepts focus by Tab and by click but not by wheel. With WheelFocus the first
    // turn of the wheel would give the slider the focus and defeat the test in wheelEvent().
    explicit IntensitySlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void wheelEvent(QWheelEvent* event) override {
        // An ignored wheel event is passed on to the parent widget, and that is how the page gets
        // to scroll.
        if (hasFocus())
            QSlider::wheelEvent(event);
        else
            event->ignore();
    }
};

QPushButton* button(const char* title, const char* tip, QWidget* parent) {
    auto* made = new QPushButton(title, parent);
    // In a dialog an auto-default button can be pressed by Return typed in another field. Return
    // in the name field is meant to rename and nothing else.
    made->setAutoDefault(false);
    if (tip) made->setToolTip(tip);
    return made;
}

} // namespace

// The printer must not be null. Its id is read before the pointer is moved from, because id_ is
// declared ahead of printer_ in the class; swapping those two members would read a moved-from
// pointer.
KeptPrinterSection::KeptPrinterSection(AppModel& model, std::shared_ptr<AppPrinter> printer,
                                       std::function<void()> forget, QWidget* parent)
    : SettingsSection(parent), model_(model), id_(printer->id()), printer_(std::move(printer)),
      forget_(std::move(forget)) {
    using View = KeptPrinterView;

    moveUp_ = moveButton(View::moveUpTitle, "chevron.up", this);
    moveDown_ = moveButton(View::moveDownTitle, "chevron.down", this);
    moveDown_->setToolTip(View::downTip);
    headerRow().addWidget(moveUp_);
    headerRow().addWidget(moveDown_);
    connect(moveUp_, &QToolButton::clicked, this, [this] { model_.printers().move(*printer_, -1); });
    connect(moveDown_, &QToolButton::clicked, this, [this] { model_.printers().move(*printer_, +1); });

    statusRow_ = new QWidget(this);
    auto* statusLayout = new QVBoxLayout(statusRow_);
    statusLayout->setContentsMargins(0, 2, 0, 2);
    form().addRow(statusRow_);

    auto* nameRow = new QWidget(this);
    auto* nameLayout = new QHBoxLayout(nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    name_ = new QLineEdit(nameRow);
    name_->setAccessibleName(View::nameLabel);
    name_->setPlaceholderText(View::namePlaceholder);
    rename_ = button(View::renameTitle, nullptr, nameRow);
    nameLayout->addWidget(name_, 1);
    nameLayout->addWidget(rename_);
    form().addRow(View::nameLabel, nameRow);
    // textEdited comes only from the user's typing, not from setText(), so refresh() can fill the
    // field without calling itself again.
    connect(name_, &QLineEdit::textEdited, this, [this] { refresh(); });
    // Return renames even with a problem showing: the printers then refuse the name.
    connect(name_, &QLineEdit::returnPressed, this, [this] { rename(); });
    connect(rename_, &QPushButton::clicked, this, [this] { rename(); });

    problem_ = new WrappedText(WrappedText::noLimit, this);
    problem_->setFont(WindowStyle::font(WindowStyle::Text::caption, font()));
    problem_->setColor(WindowStyle::red(palette()));
    form().addRow(QString(), problem_);

    intensityRow_ = new QWidget(this);
    auto* intensityLayout = new QHBoxLayout(intensityRow_);
    intensityLayout->setContentsMargins(0, 0, 0, 0);
    intensityLayout->setSpacing(8);
    // One step of the slider is one step of 5.
    intensity_ = new IntensitySlider(intensityRow_);
    intensity_->setAccessibleName(View::intensityLabel);
    // With a step of 5 the slider runs from 0 to 20, and a page step of 2 moves the intensity by
    // 10.
    intensity_->setRange(0, 100 / View::intensityStep);
    intensity_->setPageStep(2);
    intensityValue_ = new QLabel(intensityRow_);
    intensityValue_->setTextFormat(Qt::PlainText);
    intensityValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A fixed width, wide enough for "100", keeps the slider from changing length as the number
    // gains or loses digits.
    intensityValue_->setFixedWidth(std::max(28, QFontMetrics(intensityValue_->font()).horizontalAdvance("100") + 4));
    intensityLayout->addWidget(intensity_, 1);
    intensityLayout->addWidget(intensityValue_);
    form().addRow(View::intensityLabel, intensityRow_);
    // Applied and stored at every step while the slider moves, not only where it is let go.
    connect(intensity_, &QSlider::valueChanged, this, [this](int step) {
        // Slider position 13 is intensity 65. The refresh then rewrites the number beside the
        // slider.
        model_.printers().setIntensity(*printer_, step * View::intensityStep);
        refresh();
    });

    // The fields of every printer's section start at the same place, with or without an intensity row.
    const QFontMetrics metrics(font());
    const int labelWidth =
        std::max(metrics.horizontalAdvance(View::nameLabel), metrics.horizontalAdvance(View::intensityLabel));
    for (QWidget* field : {nameRow, intensityRow_})
        if (QWidget* label = form().labelForField(field)) label->setMinimumWidth(labelWidth);

    auto* actions = new QWidget(this);
    auto* actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    showSlip_ = button(View::showSlipTitle, View::showSlipTip, actions);
    feed_ = button(View::feedTitle, View::feedTip, actions);
    printSlip_ = button(View::printSlipTitle, View::printSlipTip, actions);
    askStatus_ = button(View::askStatusTitle, nullptr, actions);
    makeDefault_ = button(View::makeDefaultTitle, View::makeDefaultTip, actions);
    forgetButton_ = button(View::forgetTitle, nullptr, actions);
    for (QWidget* widget : {showSlip_, feed_, printSlip_, askStatus_}) actionsLayout->addWidget(widget);
    actionsLayout->addStretch(1);
    actionsLayout->addWidget(makeDefault_);
    actionsLayout->addWidget(forgetButton_);
    form().addRow(actions);

    // The slip is printed through the application's print dispatch, which reports how it went; the button does
    // not wait for it.
    const auto printSlip = [this] { model_.printPrinterSlip(printer_); };
    // Both buttons do the same; refresh() shows the first for a virtual printer and the second for
    // a Bluetooth one, never both.
    connect(showSlip_, &QPushButton::clicked, this, printSlip);
    connect(printSlip_, &QPushButton::clicked, this, printSlip);
    connect(feed_, &QPushButton::clicked, this, [this] { printer_->feedPaper(View::feedCount); });
    connect(askStatus_, &QPushButton::clicked, this, [this] { printer_->requestStatus(); });
    connect(makeDefault_, &QPushButton::clicked, this, [this] { model_.printers().makeDefault(*printer_); });
    connect(forgetButton_, &QPushButton::clicked, this, [this] { forget_(); });

    // Comes last because refresh() touches nearly all the widgets made above.
    refresh();
}

// A null pointer or a printer with another id is not taken over; the section then redraws from the
// printer it already holds.
void KeptPrinterSection::refresh(std::shared_ptr<AppPrinter> printer) {
    if (printer && printer->id() == id_) printer_ = std::move(printer);
    refresh();
}

void KeptPrinterSection::refresh() {
    const AppPrinter& printer = *printer_;
    // shownName_ starts empty and so differs from any name, which fills the field the first time.
    // After that, text being typed survives each refresh until the kept name itself changes.
    if (shownName_ != printer.name()) {
        shownName_ = printer.name();
        name_->setText(QString::fromStdString(*shownName_));
    }
    // Worked out after the field may have been refilled, since the view compares the field's text
    // with the kept name.
    const KeptPrinterView view =
        keptPrinterView(model_.printers(), printer, model_.simulate(), name_->text().toStdString());

    setHeader(QString::fromStdString(view.header));
    moveUp_->setVisible(view.hasMoveButtons);
    moveUp_->setEnabled(view.moveUpEnabled);
    moveUp_->setToolTip(QString::fromStdString(view.moveUpTip));
    moveDown_->setVisible(view.hasMoveButtons);
    moveDown_->setEnabled(view.moveDownEnabled);

    showStatus(printer);

    rename_->setVisible(view.edited);
    rename_->setEnabled(view.renameEnabled);
    problem_->setText(view.problem ? QString::fromStdString(*view.problem) : QString());
    form().setRowVisible(problem_, view.problem.has_value());

    form().setRowVisible(intensityRow_, view.showsIntensity);
    // A stored intensity need not be a multiple of 5: 83 / 5 = 16.6 puts the slider at 17, while
    // the text beside it still says 83.
    const int step = int(std::lround(double(view.intensity) / KeptPrinterView::intensityStep));
    if (intensity_->value() != step) {
        // Without the blocker, valueChanged would send the rounded position back as the new
        // intensity, turning a stored 83 into 85 merely by showing it.
        const QSignalBlocker quiet(intensity_);
        intensity_->setValue(step);
    }
    intensityValue_->setText(QString::fromStdString(view.intensityText));

    showSlip_->setVisible(view.isVirtual);
    for (QPushButton* bluetoothOnly : {feed_, printSlip_, askStatus_}) bluetoothOnly->setVisible(!view.isVirtual);
    feed_->setEnabled(view.feedEnabled);
    printSlip_->setEnabled(view.printSlipEnabled);
    askStatus_->setEnabled(view.askStatusEnabled);
    makeDefault_->setVisible(view.showsMakeDefault);

    setNote(QString::fromStdString(view.footnote));
}

void KeptPrinterSection::showStatus(const AppPrinter& printer) {
    // The header already says which printer is the default.
    const PrinterLine line = printerLine(printer, false);
    // refresh() runs at each keystroke and slider step, so the line's widget is rebuilt only when
    // what it says has changed.
    if (status_ && status_->line() == line) return;
    WindowStyle::clearLayout(*statusRow_->layout());
    status_ = new PrinterLineView(line, statusRow_);
    statusRow_->layout()->addWidget(status_);
}

void KeptPrinterSection::rename() {
    // When the name is refused, the typed text stays in the field to be corrected.
    if (model_.printers().rename(*printer_, name_->text().toStdString())) {
        // The name as kept: trimmed, each run of white space one blank.
        shownName_ = printer_->name();
        // Set here because refresh() would not always do it: if "Ann" is edited to "Ann " and kept
        // as "Ann", the kept name has not changed and the extra blank would stay in the field.
        name_->setText(QString::fromStdString(*shownName_));
    }
    refresh();
}

} // namespace quillop
