#include "PrintRendering/PaperModels/PaperPicture.h"
#include "Quillop/Pins/PinPanel.h"
#include "Quillop/Pins/Pins.h"
#include "Quillop/Pins/Swing.h"
#include "Quillop/ScreenPaper/ActionItem.h"

#include <QPointer>

#include <span>

namespace quillop {

std::unique_ptr<QMenu> Pins::menu(const QUuid& id, const PrintJob& job, Date date) {
    auto menu = std::make_unique<QMenu>();
    PaperActions::menuItems(job, date, actions, *menu);
    menu->addSeparator();
    QPointer<Pins> self(this);
    const auto turning = [self, id, job](int quarterTurns) {
        return [self, id, job, quarterTurns] {
            if (self) self->turn(id, job, quarterTurns);
        };
    };
    menu->addAction(new ActionItem("Rotate Left", turning(-1), menu.get()));
    menu->addAction(new ActionItem("Rotate Right", turning(1), menu.get()));
    menu->addSeparator();
    menu->addAction(new ActionItem(
        "Unpin",
        [self, id] {
            if (self) self->unpin(id);
        },
        menu.get()));
    return menu;
}

void Pins::turn(const QUuid& id, const PrintJob& job, int quarterTurns) {
    PinPanel* turned = panel(id);
    if (turned == nullptr) return;
    board_->turn(id, quarterTurns);
    const Pin* pin = stored(id);
    if (pin == nullptr) return;
    // A long print turned across the screen is shown as far as the screen reaches.
    std::int64_t rows = std::int64_t(job.rows.size());
    if (const std::optional<Screen> on = screenAt(turned->anchor()))
        rows = shownRows(rows, pin->turns, on->visibleFrame);
    std::optional<RgbaPicture> picture =
        PaperPicture::image(std::span(job.rows).first(std::size_t(rows)), 1, paperWidth, int(pin->turns));
    if (!picture) return;
    turned->setPicture(std::make_shared<const RgbaPicture>(std::move(*picture)));
    // A pin that grew longer is pulled back into the screen.
    if (const std::optional<Screen> on = screenAt(turned->anchor())) place(id, *turned, *on);
}

void Pins::unpin(const QUuid& id) {
    board_->unpin(id);
    const auto found = panels_.find(id);
    if (found == panels_.end()) return;
    std::unique_ptr<PinPanel> panel = std::move(found->second);
    panels_.erase(found);
    PinPanel& leaving = *panel;
    fading_[id] = std::move(panel);
    // With no pin left to swing, the swings' window goes, and what it holds on the X server with it: at two
    // pixels a point, tens of megabytes for a long pin. The next pin hung makes it again.
    if (panels_.empty()) Swing::letKeptGo();
    QPointer<Pins> self(this);
    leaving.fadeOut([self, id] {
        if (self) self->fading_.erase(id);
    });
}

} // namespace quillop
