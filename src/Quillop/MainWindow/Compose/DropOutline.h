#pragma once

#include <QWidget>

namespace quillop {

// The accent outline over a region that a drag it can drop hovers: a rounded rectangle 4 points inside the
// region's edges, corner radius 8, stroked 3 points wide inside its edge. It covers the region without taking
// part in anything: clicks and drags pass through to what lies under it.
class DropOutline final : public QWidget {
    Q_OBJECT
public:
    static constexpr int inset = 4;
    static constexpr int lineWidth = 3;
    static constexpr double radius = 8;

    explicit DropOutline(QWidget& region);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillop
