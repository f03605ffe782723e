/*
 * Pops up the choice of throwing styles below the shred button and hands the chosen one to
 * discard. It opens only while a press on that button is the current gesture, and that press's
 * print is copied into the entries. When the menu hides, styleMenu_ gives it up and the gesture
 * handling is told with MenuClosed; a chosen throw starts on a later turn of the event loop.
 */
#include "Quillop/ScreenPaper/ActionItem.h"
#include "Quillop/ScreenPaper/PaperView.h"
#include "Quillop/ScreenPaper/PixelIcons.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"

#include <QColorSpace>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace quillop {

namespace {

struct StyleItem {
    ThrowAway::Style style;
    const char* title;
    const std::optional<QImage>& (*icon)();
    // Drawn in the menu's text colour, as a template; the fire keeps its colours.
    bool tinted;
};

constexpr StyleItem styleItems[] = {
    {ThrowAway::shredder, "Shred", shredIcon, true},
    {ThrowAway::plane, "Fold into a Paper Plane", planeIcon, true},
    {ThrowAway::fire, "Burn", fireIcon, false},
    {ThrowAway::toss, "Crumple and Toss", binIcon, true},
};

// The pixel icon at twice its pixels with no smoothing, shown at its own pixel size in points.
QIcon menuIcon(const std::optional<QImage>& icon, bool tinted, const QColor& text) {
    if (!icon) return {};
    QImage doubled = icon->scaled(icon->size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (doubled.isNull()) return {};
    doubled.setColorSpace(QColorSpace(QColorSpace::SRgb));
    // SourceIn keeps each pixel's alpha and replaces its colour, so the icon's shape comes out in
    // the text colour.
    if (tinted) {
        QPainter painter(&doubled);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(doubled.rect(), text);
    }
    // The ratio halves the size in points again: a 16 by 16 icon becomes 32 by 32 pixels shown at
    // 16 by 16 points.
    doubled.setDevicePixelRatio(2);
    return QIcon(QPixmap::fromImage(doubled));
}

} // namespace

QMenu* ScreenPaper::styleMenu() const {
    return styleMenu_.get();
}

void ScreenPaper::throwStyleMenu() {
    if (view_ == nullptr) return;
    const auto* held = std::get_if<ButtonPress>(&gesture_);
    if (held == nullptr || held->button != PaperButtons::Button::shred) return;
    const Hanging print = held->print;

    auto menu = std::make_unique<QMenu>();
    menu->setAccessibleName(QStringLiteral("Throw away"));
    const QColor text = menu->palette().color(QPalette::Text);
    QPointer<ScreenPaper> self(this);
    for (const StyleItem& item : styleItems) {
        const ThrowAway::Style style = item.style;
        auto* action = new ActionItem(
            item.title,
            [self, print, style] {
                // Once the menu's own event is done.
                QTimer::singleShot(0, [self, print, style] {
                    if (self) self->discard(print, style);
                });
            },
            menu.get());
        action->setIcon(menuIcon(item.icon(), item.tinted, text));
        menu->addAction(action);
    }
    QObject::connect(menu.get(), &QMenu::aboutToHide, this, [self] {
        if (!self) return;
        // The menu goes once its last signal has been delivered.
        if (self->styleMenu_) self->styleMenu_.release()->deleteLater();
        // styleMenu_ is already empty here, so styleMenu() returns null while the gesture is
        // handled.
        self->gestureEvent(PaperGestures::MenuClosed{});
    });
    const CanvasRect shred = view_->buttons().frameOf(PaperButtons::Button::shred);
    const QPoint at = view_->mapToGlobal(view_->fromLayer({shred.minX(), shred.minY() - 4}).toPoint());
    // popup returns at once, so the member has to own the menu before it opens.
    styleMenu_ = std::move(menu);
    styleMenu_->popup(at);
}

} // namespace quillop
