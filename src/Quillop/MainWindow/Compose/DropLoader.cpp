/*
 * Filters the events of one widget so that drags over it are accepted or refused, outlined
 * meanwhile, and turned into a change of the model. Enter and move ask only carriesDroppable; the
 * drop itself runs decideDrop and queues applyDrop with the result. The outline is shown and
 * hidden through setTargeted alone, which acts only when the flag changes.
 */
#include "Quillop/MainWindow/Compose/DropLoader.h"

#include "Quillop/MainWindow/Compose/DropDecision.h"
#include "Quillop/MainWindow/Compose/DropOutline.h"
#include "Quillop/Model/AppModel.h"

#include <QDropEvent>
#include <QWidget>

namespace quillop {

DropLoader::DropLoader(AppModel& model, QWidget& region) : QObject(&region), model_(model), region_(region) {
    region_.setAcceptDrops(true);
    outline_ = new DropOutline(region_);
    region_.installEventFilter(this);
}

void DropLoader::setTargeted(bool targeted) {
    if (targeted == targeted_) return;
    targeted_ = targeted;
    if (targeted_) {
        outline_->setGeometry(region_.rect());
        // Over whatever the region holds now.
        outline_->raise();
    }
    outline_->setVisible(targeted_);
}

bool DropLoader::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &region_) return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A QDragEnterEvent is a QDragMoveEvent too, so one cast serves both.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData() && carriesDroppable(*drag->mimeData())) {
            drag->acceptProposedAction();
            setTargeted(true);
        } else {
            drag->ignore();
            setTargeted(false);
        }
        return true;
    }
    case QEvent::DragLeave:
        setTargeted(false);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // No leave event follows a drop, so the outline has to go here, whatever is decided.
        setTargeted(false);
        // Decided now and kept by value, since the drag's data need not outlive this event.
        const DropDecision decision =
            drop->mimeData() ? decideDrop(*drop->mimeData()) : DropDecision{DropDecision::Decline{}};
        if (!decision.accepted()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // The model changes once the drag is over; nothing happens when the model is gone by then.
        QMetaObject::invokeMethod(
            &model_, [model = &model_, decision] { applyDrop(*model, decision); }, Qt::QueuedConnection);
        return true;
    }
    case QEvent::Resize:
        // Kept in step even while hidden; the region still handles its own resize.
        outline_->setGeometry(region_.rect());
        return false;
    default:
        return false;
    }
}

} // namespace quillop
