// Three- and four-component single-precision vectors. Plain values without invariants.
#pragma once

#include <cmath>

#include "math/scalar.h"

struct Vector3 {
    float x, y, z;

    Vector3() = default;  // left uninitialised, like a plain struct
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vector3& operator+=(const Vector3& a) {
        x = a.x + x;
        y = a.y + y;
        z = a.z + z;
        return *this;
    }
    Vector3& operator-=(const Vector3& a) {
        x = x - a.x;
        y = y - a.y;
        z = z - a.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }

    // Exact; the caller makes sure the vector is not zero.
    void normalize() {
        float k = 1.0f / std::sqrt(x * x + y * y + z * z);
        x *= k;
        y *= k;
        z *= k;
    }
    // Within about 0.2 % of unit length; a zero vector stays zero.
    void normalizeFast() {
        float k = fast_inv_sqrt(x * x + y * y + z * z);
        x *= k;
        y *= k;
        z *= k;
    }
};

inline Vector3 operator+(const Vector3& a, const Vector3& b) {
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Vector3 operator-(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Vector3 operator-(const Vector3& a) { return Vector3(-a.x, -a.y, -a.z); }
inline Vector3 operator*(float s, const Vector3& v) { return Vector3(s * v.x, s * v.y, s * v.z); }
inline Vector3 operator*(const Vector3& v, float s) { return Vector3(v.x * s, v.y * s, v.z * s); }
// Divides each component, which can differ in the last bit from multiplying by 1/s.
inline Vector3 operator/(const Vector3& v, float s) { return Vector3(v.x / s, v.y / s, v.z / s); }

inline float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float lengthSquared(const Vector3& v) { return square(v.x) + square(v.y) + square(v.z); }

// Also an RGBA colour (x, y, z, w = red, green, blue, alpha).
struct Vector4 {
    float x, y, z, w;

    Vector4() = default;  // left uninitialised: colour tables are filled after construction
    Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(1.0f) {}
};

inline Vector4 operator+(const Vector4& a, const Vector4& b) {
    return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Vector4 operator*(const Vector4& v, float s) {
    return Vector4(v.x * s, v.y * s, v.z * s, v.w * s);
}
