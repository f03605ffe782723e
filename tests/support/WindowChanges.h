#pragma once

#include <QEvent>
#include <QObject>

namespace quillop::test {

// Counts how often a window was resized, hidden or shown while this watched it.
class WindowChanges final : public QObject {
public:
    explicit WindowChanges(QObject& window) : window_(window) { window_.installEventFilter(this); }
    ~WindowChanges() override { window_.removeEventFilter(this); }
    int taken = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        taken += event->type() == QEvent::Resize || event->type() == QEvent::Hide || event->type() == QEvent::Show;
        return false;
    }

private:
    QObject& window_;
};

} // namespace quillop::test
