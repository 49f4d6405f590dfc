/*
 * Supplies the small float vector types that positions, directions and screen coordinates are
 * computed with. Arithmetic works on copies and returns new values, while the compound assignments
 * and Normalize change the vector in place. Equality, length and normalizing all rest on
 * SqrMagnitude, so its rounding and overflow limits carry over to them. Simple operations are
 * constexpr; those that need a square root are not.
 */
#pragma once

#include <cmath>

namespace bc {

/// Three floats in world units. Equality is approximate: squared length of the difference < 1e-10.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Divides each component without testing s, so a zero s gives infinities or NaN; Normalized
    // checks the length before it comes here.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    /// Approximate equality: squared length of the difference below 1e-10.
    constexpr bool operator==(Vector3 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
    // As the negation of ==, this is true when a component is NaN, even for a vector compared with
    // itself.
    constexpr bool operator!=(Vector3 o) const { return !(*this == o); }

    // Skips the square root, so compare it with a squared limit: for a distance of 0.01, test
    // against 1e-4.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    /// Unit vector, or zero when the length is 1e-5 or less.
    Vector3 Normalized() const {
        const float len = Magnitude();
        // A NaN length fails the comparison too and gives zero, so the division is reached just
        // for lengths above the threshold.
        return len > 1e-5f ? *this / len : Zero();
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        // The order of the operands sets the sign: Cross(Up(), Forward()) is (1, 0, 0), and
        // swapping them gives (-1, 0, 0). Parallel inputs give zero.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    /// Linear interpolation with t clamped to [0, 1].
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        // A NaN t fails both comparisons and passes through to the result.
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return a + (b - a) * t;
    }
    // A t outside [0, 1] extrapolates: from x = 2 to x = 4, t = 1.5 gives 5.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    /// Angle between two vectors in degrees, 0 when either is (near) zero.
    static float Angle(Vector3 from, Vector3 to);
    /// Critically damped spring towards target; `velocity` is carried between calls.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                              float deltaTime, float maxSpeed = INFINITY);
};

// Lets the scalar stand on the left, which a member operator cannot do.
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

/// Two floats, for joystick axes and screen positions.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    // Same tolerance as Vector3: x values 0.000005 apart are equal (2.5e-11), 0.00002 apart are
    // not (4e-10). Being approximate, it is not transitive, so it does not suit hashing or exact
    // lookup.
    constexpr bool operator==(Vector2 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
    constexpr bool operator!=(Vector2 o) const { return !(*this == o); }
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector2 Normalized() const {
        const float len = Magnitude();
        // Vector2{} is the zero vector through the field defaults, so a very short joystick input
        // yields no direction.
        return len > 1e-5f ? *this / len : Vector2{};
    }
};

}  // namespace bc
