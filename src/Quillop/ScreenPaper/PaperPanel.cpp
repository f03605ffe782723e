#include "Quillop/ScreenPaper/PaperPanel.h"

#include "Quillop/Layers/LayerView.h"
#include "Quillop/ScreenPaper/ScreenSpace.h"

#include <QGuiApplication>

namespace quillop {

PaperPanel::PaperPanel(bool ignoresMouse)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    if (ignoresMouse) setWindowFlag(Qt::WindowTransparentForInput);
    setWindowTitle(QStringLiteral("Quillop paper"));
}

void PaperPanel::setContentView(LayerView* view) {
    if (content_ == view) return;
    delete content_;
    content_ = view;
    if (content_ == nullptr) return;
    content_->setParent(this);
    placeContent();
    content_->show();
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

void PaperPanel::orderFrontRegardless() {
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

void PaperPanel::placeContent() {
    if (content_ != nullptr) content_->setGeometry(0, 0, width(), height());
}

} // namespace quillop
