#include "Quillop/ScreenPaper/PaperPanel.h"

#include "Quillop/Layers/LayerView.h"
#include "Quillop/ScreenPaper/Compositor.h"
#include "Quillop/ScreenPaper/ScreenSpace.h"
#include "Quillop/ScreenPaper/X11WindowState.h"

#include <QGuiApplication>
#include <QScreen>

namespace quillop {

namespace {

Qt::WindowFlags flagsFor(PaperPanel::Level level) {
    const Qt::WindowFlags common =
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
    if (level == PaperPanel::Level::desktop) return common | Qt::WindowStaysOnBottomHint;
    return common | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;
}

} // namespace

PaperPanel::PaperPanel(bool ignoresMouse, Level level) : QWidget(nullptr, flagsFor(level)), level_(level) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    if (ignoresMouse) setWindowFlag(Qt::WindowTransparentForInput);
    setWindowTitle(QStringLiteral("Quillop paper"));
    connect(&Compositor::shared(), &Compositor::changed, this, &PaperPanel::followCompositor);
}

void PaperPanel::setContentView(LayerView* view) {
    if (content_ == view) return;
    delete content_;
    content_ = view;
    if (content_ == nullptr) return;
    content_->setParent(this);
    placeContent();
    followCompositor();
    content_->show();
}

void PaperPanel::followCompositor() {
    if (content_ != nullptr) content_->setOpaqueOnly(!Compositor::shared().isRunning());
}

void PaperPanel::setFrame(const ScreenRect& frame) {
    frame_ = frame;
    const QRectF exact = ScreenSpace::toQt(frame, ScreenSpace::primaryGeometry());
    const QRect whole = ScreenSpace::outward(exact);
    setGeometry(whole);
    placeContent();
    // The window takes whole pixels; the layers keep to the frame, which starts this far into the window from
    // its bottom-left corner. Set after the size, so that the layers of a panel not yet shown (which hears of
    // its size only when it shows) are already laid out for the animations that place theirs by them.
    if (content_ != nullptr)
        content_->setOrigin(
            {exact.left() - whole.left(), whole.top() + whole.height() - (exact.top() + exact.height())});
}

QSize PaperPanel::pixelSize(const ScreenRect& frame) const {
    const QSize whole = ScreenSpace::outward(ScreenSpace::toQt(frame, ScreenSpace::primaryGeometry())).size();
    return (QSizeF(whole) * devicePixelRatioF()).toSize();
}

QRect PaperPanel::pixelRect(const ScreenRect& frame) const {
    const QRect whole = ScreenSpace::outward(ScreenSpace::toQt(frame, ScreenSpace::primaryGeometry()));
    // Qt scales a screen's points into pixels from the screen's corner, which has one place in both.
    const QPoint corner = screen() != nullptr ? screen()->geometry().topLeft() : QPoint();
    const QPoint place = corner + (QPointF(whole.topLeft() - corner) * devicePixelRatioF()).toPoint();
    return {place, pixelSize(frame)};
}

void PaperPanel::orderFrontRegardless() {
    // The window manager forgets a window's workspace state when it is withdrawn: told again at every map.
    if (level_ == Level::desktop && !isVisible()) X11WindowState::keepOnEveryWorkspace(*this);
    show();
    // Over the windows mapped since; only X lets a client restack its windows.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) raise();
}

void PaperPanel::orderOut() {
    hide();
}

void PaperPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeContent();
}

void PaperPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Mapped right after: a window that Qt has only now made shows nothing of what is not drawn opaque.
    if (content_ != nullptr) content_->reapplyOpaqueShape();
}

void PaperPanel::placeContent() {
    if (content_ != nullptr) content_->setGeometry(0, 0, width(), height());
}

} // namespace quillop
