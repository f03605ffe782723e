#include "Quillop/Pins/Swing.h"

#include "Quillop/Layers/FrameClock.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerView.h"
#include "Quillop/ScreenPaper/PaperPanel.h"

#include <QCoreApplication>
#include <QPointer>

namespace quillop {

namespace {

// The swing's window stays this long after the pin shows again, so that the two never both show nothing.
constexpr Duration windowLingers = seconds(0.05);

// The swing's window, which outlives the swing while it lingers. Its last owner may be a timer that the
// application deletes as it ends, when no window may be deleted any more: the window is then left to the end of
// the program.
std::shared_ptr<PaperPanel> makeWindow() {
    auto* window = new PaperPanel(true, PaperPanel::Level::desktop);
    return std::shared_ptr<PaperPanel>(window, [alive = QPointer<PaperPanel>(window)](PaperPanel*) {
        if (!QCoreApplication::closingDown()) delete alive.data();
    });
}

} // namespace

Swing::Swing(std::shared_ptr<Layer> sheet, std::function<void()> showPin, std::function<void()> done,
             const ScreenRect& frame, ScreenPoint grab, double scale, FrameClock& frames)
    : frames_(frames), motion_(frame, grab), sheet_(std::move(sheet)), window_(makeWindow()),
      showPin_(std::move(showPin)), done_(std::move(done)) {
    const ScreenRect& reach = motion_.window;
    auto* view = new LayerView();
    view->layer()->setContentsScale(scale);
    window_->setContentView(view);
    window_->setWindowTitle(QStringLiteral("Quillop pin"));
    // The sheet turns about the grab point, which stays where the pointer is.
    sheet_->setAnchorPoint({(grab.x - frame.minX()) / frame.width, (grab.y - frame.minY()) / frame.height});
    sheet_->setPosition({-reach.x, -reach.y});
    view->layer()->addSublayer(sheet_);
    window_->setFrame({grab.x + reach.x, grab.y + reach.y, reach.width, reach.height});
    // The window holds the sheet however far it swings, but covers only the sheet.
    view->setShapedToLayers(true);
    window_->orderFrontRegardless();
    link_ = std::make_unique<DisplayLink>([this](const DisplayLink::Frame& f) { tick(f); });
}

Swing::~Swing() = default;

void Swing::setMouse(ScreenPoint mouse) {
    motion_.mouse = {mouse.x, mouse.y};
    following_ = true;
}

void Swing::follow() {
    if (!following_) return;
    following_ = false;
    const ScreenRect& reach = motion_.window;
    window_->setFrame({motion_.mouse.x + reach.x, motion_.mouse.y + reach.y, reach.width, reach.height});
}

void Swing::tick(const DisplayLink::Frame& frame) {
    // The window follows the pointer once a frame, however often it moved in between: each move costs the
    // display a copy of what the window shows.
    follow();
    const bool rested = motion_.step(frame.targetTimestamp);
    sheet_->setTransform(Matrix4::rotation({0, 0, 1}, motion_.angle));
    if (rested) finish();
}

void Swing::finish() {
    link_.reset();
    showPin_();
    // The window goes a moment after the pin is back; the closure keeps it until then.
    frames_.clock().callAfter(windowLingers, [window = window_] { window->orderOut(); });
    // Last: the owner may destroy the swing here.
    std::function<void()> done = std::move(done_);
    done();
}

} // namespace quillop
