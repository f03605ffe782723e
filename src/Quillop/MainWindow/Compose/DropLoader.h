#pragma once

#include <QObject>

class QWidget;

namespace quillop {

class AppModel;
class DropOutline;
struct DropDecision;

// Takes files, pictures and texts dropped onto a region of a compose page into the model: a file is opened, a
// picture goes to the Image page as "Dropped image", a text becomes the Text page's markdown. While a drag that
// it takes hovers over the region, the region is outlined in the accent colour. What a drop does is decided from
// the drag alone when it lands, and done on the event loop's next turn, once the drag has ended.
class DropLoader final : public QObject {
    Q_OBJECT
public:
    DropLoader(AppModel& model, QWidget& region);

    // A drag that the region takes is over it.
    bool isTargeted() const { return targeted_; }
    DropOutline& outline() const { return *outline_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setTargeted(bool targeted);

    AppModel& model_;
    QWidget& region_;
    DropOutline* outline_;
    bool targeted_ = false;
};

// Does what a drop decided, on the main thread.
void applyDrop(AppModel& model, const DropDecision& decision);

} // namespace quillop
