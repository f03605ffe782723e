/*
 * Puts stored prints on the desktop as pins: board_ holds the stored pins and their jobs, panels_
 * the open panels by pin id. A new print, a restart and a returning screen all follow one path:
 * choose a screen, work out the resting size there, clamp or pick the anchor, then open a panel. A
 * pin that finds no screen goes into waiting_, which showWaiting works through later. Panel
 * callbacks hold a guarded pointer and the pin's id and look the panel up again, so they do
 * nothing once either is gone.
 */
#include "Quillop/Pins/Pins.h"

#include "PrintRendering/PaperModels/PaperPicture.h"
#include "Quillop/Pins/PinPanel.h"
#include "Quillop/Pins/Swing.h"
#include "Quillop/ScreenPaper/QtScreens.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <span>

namespace quillop {

Pins::Pins(QString folder, FrameClock& frames, QObject* parent)
    : Pins(std::move(folder), frames, std::make_unique<QtScreens>(), std::make_unique<QtPointer>(), parent) {}

Pins::Pins(QString folder, FrameClock& frames, std::unique_ptr<Screens> screens, std::unique_ptr<Pointer> pointer,
           QObject* parent)
    : QObject(parent), frames_(frames), screens_(std::move(screens)), pointer_(std::move(pointer)),
      board_(std::make_unique<PinBoard>(std::move(folder))) {
    connect(screens_.get(), &Screens::changed, this, &Pins::screensDidChange);
}

Pins::~Pins() = default;

// Half a point per picture pixel, margins included: 216 rows give (216 + 60 + 24) * 0.5 = 150
// points of length. An odd number of quarter turns swaps the sides.
ScreenSize Pins::restingSize(std::int64_t rows, std::int64_t turns) {
    const ScreenSize size{(std::max(paperWidth, 384) + 24) * 0.5, double(rows + 60 + 24) * 0.5};
    if (turns % 2 != 0) return {size.height, size.width};
    return size;
}

std::int64_t Pins::shownRows(std::int64_t rows, std::int64_t turns, const ScreenRect& visible) {
    // The sheet's length is (rows + 84) picture pixels at half a point each, across the screen when turned.
    const double reach = turns % 2 != 0 ? visible.width : visible.height;
    // The inverse of restingSize: 900 points of reach give 1800 - 84 = 1716 rows, whose sheet is
    // exactly 900 points long. With less room than the margins need this goes negative, so the
    // next line keeps at least one row, though never more than the print has.
    const std::int64_t fitting = std::int64_t(std::floor(2 * std::max(0.0, reach))) - 60 - 24;
    return std::min(rows, std::max<std::int64_t>(fitting, 1));
}

ScreenSize Pins::restingSizeOn(std::int64_t rows, std::int64_t turns, const Screen& screen) {
    return restingSize(shownRows(rows, turns, screen.visibleFrame), turns);
}

PinPanel* Pins::panel(const QUuid& id) const {
    const auto found = panels_.find(id);
    return found == panels_.end() ? nullptr : found->second.get();
}

// Points into the board's own list, so it holds only as long as that list is unchanged; null when
// the pin is no longer stored.
const Pin* Pins::stored(const QUuid& id) const {
    const std::vector<Pin>& pins = board_->pins();
    const auto found = std::find_if(pins.begin(), pins.end(), [&](const Pin& pin) { return pin.id == id; });
    return found == pins.end() ? nullptr : &*found;
}

std::optional<Screen> Pins::mainScreen() const {
    if (std::optional<Screen> main = screens_->main()) return main;
    const std::vector<Screen> all = screens_->all();
    if (all.empty()) return std::nullopt;
    return all.front();
}

bool Pins::pin(PrintJob job, Date date, std::optional<ScreenPoint> anchor, std::optional<Screen> screen) {
    std::optional<Screen> on = std::move(screen);
    if (!on) on = anchor ? screenAt(*anchor) : mainScreen();
    // Without a screen the pin is stored where it was dropped, and placed once a screen comes.
    ScreenPoint at = anchor.value_or(ScreenPoint{});
    if (on) {
        const ScreenSize size = restingSizeOn(std::int64_t(job.rows.size()), 0, *on);
        // Only a pin without an anchor takes the next default place, so landed_ does not advance
        // for one dropped at a point.
        at = anchor ? PinBoard::clamp(*anchor, size, on->visibleFrame)
                    : PinBoard::defaultAnchor(landed_++, size, on->visibleFrame);
    }
    const std::optional<Pin> stored = board_->pin(job, date, at);
    if (!stored) return false;
    if (!on) {
        // The flag marks a pin that was given no anchor: its stored point is a mere placeholder,
        // and showWaiting picks a default place instead of clamping it.
        waiting_.push_back({stored->id, !anchor});
        return true;
    }
    // A pin whose picture can't be made stays stored, to be tried again at the next start.
    open(*stored, job, *on, true);
    return true;
}

void Pins::restore() {
    // Walks a copy, because board_->move is called on the board inside the loop.
    for (const Pin& pin : std::vector<Pin>(board_->pins())) {
        if (panels_.contains(pin.id)) continue;
        const std::optional<PrintJob> job = board_->job(pin);
        if (!job) continue;
        const std::optional<Screen> on = screenAt(pin.anchor);
        if (!on) {
            waiting_.push_back({pin.id, false});
            continue;
        }
        Pin placed = pin;
        placed.anchor = PinBoard::clamp(pin.anchor, restingSizeOn(std::int64_t(job->rows.size()), pin.turns, *on),
                                        on->visibleFrame);
        board_->move(pin.id, placed.anchor);
        open(placed, *job, *on, false);
    }
}

void Pins::showWaiting() {
    std::vector<Waiting> waiting;
    // Emptied first, so that pins still without a screen can be put back while the loop runs over
    // the old list.
    waiting.swap(waiting_);
    for (const Waiting& wait : waiting) {
        const Pin* pin = stored(wait.id);
        if (pin == nullptr) continue;
        const std::optional<PrintJob> job = board_->job(*pin);
        if (!job) continue;
        const std::optional<Screen> on = wait.fresh ? mainScreen() : screenAt(pin->anchor);
        if (!on) {
            waiting_.push_back(wait);
            continue;
        }
        Pin placed = *pin;
        const ScreenSize size = restingSizeOn(std::int64_t(job->rows.size()), pin->turns, *on);
        placed.anchor = wait.fresh ? PinBoard::defaultAnchor(landed_++, size, on->visibleFrame)
                                   : PinBoard::clamp(pin->anchor, size, on->visibleFrame);
        board_->move(pin->id, placed.anchor);
        open(placed, *job, *on, wait.fresh);
    }
}

bool Pins::open(const Pin& pin, const PrintJob& job, const Screen& screen, bool fadeIn) {
    const std::int64_t rows = shownRows(std::int64_t(job.rows.size()), pin.turns, screen.visibleFrame);
    // Only the rows that fit the screen are drawn. shownRows never returns more than the job has,
    // which first() requires.
    std::optional<RgbaPicture> picture =
        PaperPicture::image(std::span(job.rows).first(std::size_t(rows)), 1, paperWidth, int(pin.turns));
    if (!picture) return false;
    auto panel = std::make_unique<PinPanel>(std::make_shared<const RgbaPicture>(std::move(*picture)), screen.scale,
                                            pin.anchor, frames_, pointer_);
    // Must come before readySwing, which sizes the swing's window by widestFrame, and that goes by
    // this bound.
    panel->setMost(ScreenSize{screen.visibleFrame.width, screen.visibleFrame.height});
    QPointer<Pins> self(this);
    const QUuid id = pin.id;
    panel->onMoved = [self, id](ScreenPoint, ScreenPoint mouse) {
        if (!self) return;
        PinPanel* moved = self->panel(id);
        if (moved == nullptr) return;
        // The screen under the pointer decides, not the one under the anchor; with no screen
        // there, the pin is not placed anew.
        if (const std::optional<Screen> on = self->screenAt(mouse)) self->place(id, *moved, *on);
    };
    // The job is captured by value, since the menu is made long after the caller's reference has
    // ended.
    panel->makeMenu = [self, id, job, date = pin.date] {
        return self ? self->menu(id, job, date) : std::unique_ptr<QMenu>();
    };
    PinPanel& shown = *panel;
    panels_[id] = std::move(panel);
    // The pin shows once the swings' window is ready for it: a grab that came while the display still made it
    // would wait for the display.
    readySwing(shown, [self, id, fadeIn] {
        PinPanel* showing = self ? self->panel(id) : nullptr;
        // Unpinned meanwhile: it never shows.
        if (showing == nullptr) return;
        if (fadeIn) {
            showing->fadeIn();
        } else {
            showing->setAlpha(1);
            showing->orderFrontRegardless();
        }
    });
    // True means that the panel exists; it may still be hidden, waiting for the swing's window.
    return true;
}

void Pins::readySwing(const PinPanel& panel, std::function<void()> whenReady) {
    Swing::prepare(Swing::largestWindowSize(panel.widestFrame()), panel.scale(), panel.anchor(), frames_,
                   std::move(whenReady));
}

} // namespace quillop
