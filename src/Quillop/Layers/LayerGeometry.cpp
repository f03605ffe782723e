#include "Quillop/Layers/LayerGeometry.h"

namespace quillop {

Matrix4 perspective(double distance) {
    Matrix4 m;
    m(3, 2) = -1 / distance;
    return m;
}

QTransform flattened(const Matrix4& m) {
    // Points of the layer lie at z = 0, so the third column does not matter, and drawing flat drops z.
    return QTransform(m(0, 0), m(1, 0), m(3, 0), m(0, 1), m(1, 1), m(3, 1), m(0, 3), m(1, 3), m(3, 3));
}

QTransform toSuperlayer(const LayerValues& v) {
    const double ax = v.bounds.x + v.anchorPoint.x * v.bounds.width;
    const double ay = v.bounds.y + v.anchorPoint.y * v.bounds.height;
    QTransform map = QTransform::fromTranslate(-ax, -ay);
    if (v.transform != Matrix4::identity()) map *= flattened(v.transform);
    map *= QTransform::fromTranslate(v.position.x, v.position.y);
    return map;
}

} // namespace quillop
