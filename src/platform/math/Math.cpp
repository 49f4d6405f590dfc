/*
 * Implements the vector, quaternion, view volume and scalar maths that is not inline in the
 * headers. Rotations are built from axis and angle, or from three basis vectors through a matrix,
 * and EulerAngles goes back through a matrix. Scalar SmoothDamp runs the vector version on one
 * axis, so both share the same behaviour. Near-zero lengths and rounding past the range of acos or
 * asin are caught before they can produce NaN.
 */
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/ViewVolume.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace bc {

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    const Vector3 delta = target - current;
    const float dist = delta.Magnitude();
    // Returning the target itself makes the arrival exact, and the zero test keeps the division
    // below from running on a zero distance when maxDelta is negative.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + delta / dist * maxDelta;
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    const float sqr = planeNormal.SqrMagnitude();
    if (sqr < 1e-12f) return v;
    // Dividing by the squared length lets the normal have any length; one too short to give a
    // direction leaves v unchanged.
    return v - planeNormal * (Dot(v, planeNormal) / sqr);
}

// The six planes face inward, so a point p is inside when Dot(normal, p) plus the plane's offset
// is not negative for each of them. Their order is near, far, right, left, top, bottom. The field
// of view is the vertical one: 90 degrees with aspect 2 gives half extents of 1 high and 2 wide at
// distance 1.
ViewVolume ViewVolume::Perspective(Vector3 eye, Quaternion rotation, float fovDegrees, float aspect, float nearClip,
                                   float farClip) {
    const Vector3 forward = rotation * Vector3::Forward();
    const Vector3 right = rotation * Vector3::Right();
    const Vector3 up = rotation * Vector3::Up();
    const float halfHeight = std::tan(fovDegrees * 0.5f * Mathf::Deg2Rad);
    const float halfWidth = halfHeight * aspect;
    // A side plane through the eye, tilted from `forward` by the half angle whose tangent is
    // `t`: its inward normal is forward * sin - side * cos, which is forward * t - side scaled.
    auto side = [&](Vector3 axis, float t) {
        const Vector3 n = (forward * t - axis).Normalized();
        return Plane{n, -Vector3::Dot(n, eye)};
    };
    ViewVolume v;
    v.planes[0] = Plane{forward, -Vector3::Dot(forward, eye) - nearClip};
    v.planes[1] = Plane{-forward, Vector3::Dot(forward, eye) + farClip};
    v.planes[2] = side(right, halfWidth);
    v.planes[3] = side(-right, halfWidth);
    v.planes[4] = side(up, halfHeight);
    v.planes[5] = side(-up, halfHeight);
    return v;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would give NaN.
    const float c = std::clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

// A critically damped spring step. The caller keeps velocity between calls, as it carries the
// motion from one frame to the next. A deltaTime of zero leaves the position where it was, apart
// from rounding.
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const Vector3 originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqrLen = change.SqrMagnitude();
    // Limits speed by shortening the distance the spring sees; target is then moved to match,
    // which is why the real one is kept in originalTo. With the scalar default of 1e30 the square
    // overflows to infinity at ordinary smooth times and the limit does not apply.
    if (sqrLen > maxChange * maxChange) change = change / std::sqrt(sqrLen) * maxChange;
    target = current - change;
    const Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * exp;
    Vector3 output = target + (change + temp) * exp;
    // A positive product means the step went past the real target, so it lands there exactly and
    // the velocity becomes zero.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : Zero();
    }
    return output;
}

namespace {

// Row-major 3x3 rotation matrix of a unit quaternion.
struct Mat3 {
    float m[3][3];
};

Mat3 ToMatrix(const Quaternion& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
             {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
             {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}

// Each branch solves first for a component that is large enough to divide by, then gets the others
// from sums or differences of mirrored matrix entries. In each, s is four times that component:
// the identity has trace 3, so s = 4 and w = 1.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // Columns r, u, f.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which this turns into 0 to keep the
    // result below 360.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

}  // namespace

// A quaternion holds the half angle, so 90 degrees about Up gives y and w of about 0.707 each. An
// axis of zero length gives no rotation.
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return Identity();
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 e) {
    // Z first, then X, then Y: q = qy * qx * qz.
    return AngleAxis(e.y, Vector3::Up()) * AngleAxis(e.x, Vector3::Right()) * AngleAxis(e.z, Vector3::Forward());
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    // The cross product vanishes when forward and up are parallel, or when up is zero, and leaves
    // no right axis to normalise.
    if (r.SqrMagnitude() < 1e-12f) {
        // Looking straight along `up`: any right axis perpendicular to forward will do.
        r = Vector3::Cross(std::fabs(f.x) < 0.9f ? Vector3::Right() : Vector3::Forward(), f);
        // The second cross product turns the helper axis back towards the one picked above:
        // looking along Up, the right axis comes out as Right itself.
        r = Vector3::Cross(f, r);
    }
    r = r.Normalized();
    // Up is rebuilt from the other two axes, so the up passed in need not be perpendicular to
    // forward.
    const Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosTheta = Dot(a, b);
    // A quaternion and its negative are the same rotation; flipping one makes the blend take the
    // shorter way round.
    if (cosTheta < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa, wb;
    // For nearly equal rotations sin(theta) is close to zero, so plain linear weights replace the
    // division by it, and the final normalisation restores unit length.
    if (cosTheta > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        const float theta = std::acos(std::min(cosTheta, 1.0f));
        const float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

float Quaternion::Angle(Quaternion a, Quaternion b) {
    const float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Near 1 the cosine is too coarse for acos to give a steady angle, so rotations less than
    // about 0.16 degrees apart count as equal.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Snaps to the target and avoids dividing by zero below. Otherwise the step is a share of the
    // angle: 30 of 90 degrees gives t = 1/3.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
    const Mat3 r = ToMatrix(*this);
    // With the Y, X, Z order that Euler uses, this matrix entry is minus the sine of the X angle.
    const float sx = std::clamp(-r.m[1][2], -1.0f, 1.0f);
    const float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(r.m[0][2], r.m[2][2]);
        ez = std::atan2(r.m[1][0], r.m[1][1]);
    } else {
        // Within about 0.8 degrees of straight up or down, Y and Z turn about nearly the same axis
        // and cannot be told apart, so Z is set to 0 and Y takes the whole turn.
        ey = std::atan2(-r.m[2][0], r.m[0][0]);
        ez = 0.0f;
    }
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

namespace Mathf {

// From 350 to 10 the remainder is -340, which the last step turns into 20. Exactly -180 becomes
// 180, so a half turn has one answer.
float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float MoveTowards(float current, float target, float maxDelta) {
    // Covers arrival and an equal start and target, so a step of positive maxDelta does not
    // overshoot.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    Vector3 v{velocity, 0, 0};
    const float out = Vector3::SmoothDamp({current, 0, 0}, {target, 0, 0}, v, smoothTime, deltaTime, maxSpeed).x;
    velocity = v.x;
    return out;
}

std::string FloatToString(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The largest float is 39 digits long in full.
    char buf[64];
    // Whole values print every digit of the integer they hold: the shortest form alone would
    // turn 100000 into "1e+05", and every float of 2^23 or more is whole.
    const bool whole = std::trunc(value) == value;
    const auto res = whole ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0)
                           : std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so the end of the text comes from the pointer it
    // returns.
    return std::string(buf, res.ptr);
}

}  // namespace Mathf

}  // namespace bc
