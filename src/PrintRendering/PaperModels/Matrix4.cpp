/*
 * Builds, multiplies and inverts transforms; each builder starts from the identity and overwrites
 * just the entries it needs, so its bottom row stays 0, 0, 0, 1.
 */
#include "PrintRendering/PaperModels/Matrix4.h"

#include <cmath>

namespace quillop {

Matrix4 Matrix4::translation(Vec3 t) {
    Matrix4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4 Matrix4::scale(double s) {
    Matrix4 r;
    r.m[0] = r.m[5] = r.m[10] = s;
    return r;
}

Matrix4 Matrix4::rotation(Vec3 axis, double angle) {
    const double s = std::sin(angle / 2);
    const double x = axis.x * s;
    const double y = axis.y * s;
    const double z = axis.z * s;
    const double w = std::cos(angle / 2);
    Matrix4 r;
    // A quarter turn about z has z = w = √½, so r(0, 0) = 0 and r(1, 0) = 1: the x axis turns onto
    // y.
    r(0, 0) = 1 - 2 * (y * y + z * z);
    r(0, 1) = 2 * (x * y - z * w);
    r(0, 2) = 2 * (x * z + y * w);
    r(1, 0) = 2 * (x * y + z * w);
    r(1, 1) = 1 - 2 * (x * x + z * z);
    r(1, 2) = 2 * (y * z - x * w);
    r(2, 0) = 2 * (x * z - y * w);
    r(2, 1) = 2 * (y * z + x * w);
    r(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

Vec3 Matrix4::apply(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Matrix4 Matrix4::rigidInverse() const {
    Matrix4 r;
    // The transpose undoes a pure rotation only: a scale of 2 would stay 2 instead of becoming ½.
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) r(row, c) = (*this)(c, row);
    const Vec3 t = origin();
    // Undoing p → R p + t needs the translation −Rᵀ t, so this reads the transposed rows and must
    // come after them.
    for (int row = 0; row < 3; ++row) r(row, 3) = -(r(row, 0) * t.x + r(row, 1) * t.y + r(row, 2) * t.z);
    return r;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r(row, c) = a(row, 0) * b(0, c) + a(row, 1) * b(1, c) + a(row, 2) * b(2, c) + a(row, 3) * b(3, c);
    return r;
}

} // namespace quillop
