/*
 * Component-wise arithmetic on small value types that are passed and returned by copy. The
 * compound operators are built on the binary ones, so both forms give the same result, and the
 * free functions reduce a vector to a number or divide it by its own length.
 */
#pragma once

#include <cmath>

namespace quillop {

// Plain 2-D and 3-D vectors of doubles for the paper models' geometry.
struct Vec2 {
    double x = 0;
    double y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
    friend Vec2 operator*(Vec2 a, double k) { return {a.x * k, a.y * k}; }
    friend Vec2 operator*(double k, Vec2 a) { return {k * a.x, k * a.y}; }
    friend Vec2 operator/(Vec2 a, double k) { return {a.x / k, a.y / k}; }
    Vec2& operator+=(Vec2 b) { return *this = *this + b; }
    Vec2& operator-=(Vec2 b) { return *this = *this - b; }
    Vec2& operator*=(double k) { return *this = *this * k; }
    // Compares the doubles exactly, with no tolerance, so a vector that holds NaN is not equal to
    // itself.
    bool operator==(const Vec2&) const = default;
};

inline double dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline double length(Vec2 a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}

struct Vec3 {
    double x = 0;
    double y = 0;
    double z = 0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
    friend Vec3 operator/(Vec3 a, double k) { return {a.x / k, a.y / k, a.z / k}; }
    bool operator==(const Vec3&) const = default;
};

inline double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline double length(Vec3 a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

// The vector scaled to length 1; the caller never passes a zero vector.
inline Vec2 unit(Vec2 a) {
    return a / length(a);
}
// Needs a non-zero vector like the 2-D form, since 0 / 0 would make every component NaN. {0, 3, 4}
// has length 5 and becomes {0, 0.6, 0.8}.
inline Vec3 unit(Vec3 a) {
    return a / length(a);
}

} // namespace quillop
