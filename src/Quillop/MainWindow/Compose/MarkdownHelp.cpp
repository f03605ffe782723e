/*
 * Builds the markdown help popup, places it next to its button and draws panel and arrow as one
 * shape. The constructor fixes the popup's size once; open() then picks the side and the arrow's
 * position, and outline() turns these into the path that both the window's mask and paintEvent()
 * use. So above_ and arrowX_ must be settled before the mask is set. The button is the popup's
 * parent, toggles it on a click and closes it when hidden itself.
 */
#include "Quillop/MainWindow/Compose/MarkdownHelp.h"

#include "Quillop/MainWindow/Compose/Monospaced.h"
#include "Quillop/MainWindow/WindowStyle.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace quillop {

namespace {
constexpr int padding = 16;
constexpr int radius = 8;

// Plain text keeps the markdown samples as typed; a label's default format would guess whether a
// text is rich text.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

MarkdownHelp::MarkdownHelp(QWidget& button) : QFrame(&button, Qt::Popup), button_(button) {
    setAccessibleName(QStringLiteral("Markdown"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding + arrow, padding, padding);
    column->setSpacing(10);

    auto* lead = plainLabel(
        QStringLiteral("Every new line is a line break, so a list typed one item a line prints one item a line."),
        this);
    lead->setWordWrap(true);
    column->addWidget(lead);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    const QColor secondary = WindowStyle::secondary(palette());
    int row = 0;
    for (const auto& [typed, does] : markdownSyntax) {
        auto* what = plainLabel(QString::fromUtf8(typed), this);
        what->setFont(monospaced(13, font()));
        auto* meaning = plainLabel(QString::fromUtf8(does), this);
        WindowStyle::setTextColor(*meaning, secondary);
        grid->addWidget(what, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(meaning, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    auto* last = plainLabel(QStringLiteral("Emoji print as boxes."), this);
    WindowStyle::setTextColor(*last, secondary);
    column->addWidget(last);

    // The height follows from the margins and rows laid out above, so this comes last. Being fixed
    // before the first show, it lets open() place the popup by height().
    setFixedWidth(width);
    // Every line of the notes in full, at that width.
    setFixedHeight(column->totalHeightForWidth(width));
}

void MarkdownHelp::open() {
    const QPoint bottom = button_.mapToGlobal(QPoint(button_.width() / 2, button_.height()));
    const QPoint top = button_.mapToGlobal(QPoint(button_.width() / 2, 0));
    QRect placed(bottom.x() - width / 2, bottom.y(), width, height());
    above_ = false;
    // On the button's screen, the arrow still on the button.
    if (const QScreen* screen = button_.screen()) {
        const QRect area = screen->availableGeometry();
        // QRect's right() is the last pixel inside, hence the + 1. With the button's middle at x =
        // 1900 on an area from 0 to 1919, the left edge moves from 1710 to 1540. The inner max
        // keeps the clamp's bounds in order on an area narrower than the popup.
        placed.moveLeft(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() + 1 - width)));
        // Goes above if it overflows below and fits above; with room on neither side it stays
        // below.
        if (placed.bottom() > area.bottom() && top.y() - height() >= area.top()) {
            above_ = true;
            placed.moveBottom(top.y() - 1);
        }
    }
    // In the same example the arrow stands at 1900 - 1540 = 360, within 16 to 364, so its base
    // keeps off the round corners.
    arrowX_ = std::clamp(bottom.x() - placed.left(), radius + arrow, width - radius - arrow);
    // The notes move off the side the arrow is on.
    layout()->setContentsMargins(padding, padding + (above_ ? 0 : arrow), padding, padding + (above_ ? arrow : 0));
    // The margins just set trade the arrow's depth between top and bottom: their sum stays 16 + 8
    // + 16 = 40, so the fixed height still holds.
    setGeometry(placed);
    // Undoes what a press on the button set at an earlier closing.
    setAttribute(Qt::WA_NoMouseReplay, false);
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
    show();
}

QPainterPath MarkdownHelp::outline() const {
    // The panel with round corners, and an arrow on the edge that faces the button, pointing at it.
    const double panelTop = above_ ? 0 : arrow;
    const double panelBottom = above_ ? height() - arrow : height();
    QPainterPath panel;
    panel.addRoundedRect(QRectF(0, panelTop, width, panelBottom - panelTop), radius, radius);
    // The arrow's base lies a pixel inside the panel, so that the two join without a seam.
    const double base = above_ ? panelBottom - 1 : panelTop + 1;
    const double tip = above_ ? height() : 0;
    QPainterPath point;
    point.moveTo(arrowX_ - arrow, base);
    point.lineTo(arrowX_, tip);
    point.lineTo(arrowX_ + arrow, base);
    point.closeSubpath();
    // United into one path, so that the border does not run across the arrow's base.
    return panel.united(point).simplified();
}

void MarkdownHelp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = outline();
    painter.fillPath(shape, palette().color(QPalette::Window).lighter(104));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(shape.translated(0.5, 0.5));
}

void MarkdownHelp::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
}

void MarkdownHelp::mousePressEvent(QMouseEvent* event) {
    // A press on the button that opened it only closes it: the press is not passed on, or the button would
    // open it again at once.
    const QPoint onButton = button_.mapFromGlobal(event->globalPosition().toPoint());
    // Set before the base class gets the press, since that is where the popup closes.
    if (button_.rect().contains(onButton)) setAttribute(Qt::WA_NoMouseReplay);
    QFrame::mousePressEvent(event);
}

MarkdownHelpButton::MarkdownHelpButton(QWidget* parent) : QToolButton(parent) {
    setText(QStringLiteral("Markdown"));
    setToolTip(QStringLiteral("Markdown"));
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    help_ = new MarkdownHelp(*this);
    connect(this, &QToolButton::clicked, this, [this] {
        if (help_->isVisible())
            help_->close();
        else
            help_->open();
    });
}

// The popup is a window of its own, so hiding the button does not hide it.
void MarkdownHelpButton::hideEvent(QHideEvent* event) {
    help_->close();
    QToolButton::hideEvent(event);
}

bool MarkdownHelpButton::isShown() const {
    return help_->isVisible();
}

} // namespace quillop
