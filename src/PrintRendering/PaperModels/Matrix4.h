#pragma once

#include "PrintRendering/PaperModels/Vector.h"

#include <array>

namespace quillop {

// A 4 × 4 matrix of doubles in column-major order acting on column vectors: the entry of row r and column c
// is m[c × 4 + r], and A × B applies B first.
struct Matrix4 {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    double operator()(int row, int column) const { return m[std::size_t(column * 4 + row)]; }
    double& operator()(int row, int column) { return m[std::size_t(column * 4 + row)]; }

    static Matrix4 identity() { return {}; }
    static Matrix4 translation(Vec3 t);
    static Matrix4 scale(double s);
    // The rotation by `angle` about the unit `axis`, made from the unit quaternion (axis × sin(θ/2), cos(θ/2)).
    static Matrix4 rotation(Vec3 axis, double angle);

    // The point (x, y, z, 1) transformed, its w dropped.
    Vec3 apply(Vec3 p) const;
    // The translation part.
    Vec3 origin() const { return {m[12], m[13], m[14]}; }
    Vec3 column(int c) const { return {(*this)(0, c), (*this)(1, c), (*this)(2, c)}; }
    // The inverse of a rotation followed by a translation.
    Matrix4 rigidInverse() const;

    friend Matrix4 operator*(const Matrix4& a, const Matrix4& b);
    bool operator==(const Matrix4&) const = default;
};

} // namespace quillop
